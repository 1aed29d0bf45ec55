<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>ConditionsRules</name>
    <message>
        <source>入力が不完全です</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>幅が狭すぎです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>縦が狭すぎです</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitchが間違っています</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用ダイを指定して下さい</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(警告)ダイ選択指令にT文字がありません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(警告)同じダイ選択指令が有ります</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>挿入位置を選択して下さい</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>削除位置を選択して下さい</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1本</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
