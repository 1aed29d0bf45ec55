<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>ConditionsRules</name>
    <message>
        <source>入力が不完全です</source>
        <translation>The input is incomplete</translation>
    </message>
    <message>
        <source>幅が狭すぎです</source>
        <translation>The width is too narrow</translation>
    </message>
    <message>
        <source>縦が狭すぎです</source>
        <translation>The height is too small</translation>
    </message>
    <message>
        <source>Pitchが間違っています</source>
        <translation>The pitch is wrong</translation>
    </message>
    <message>
        <source>使用ダイを指定して下さい</source>
        <translation>Please give the dies to use</translation>
    </message>
    <message>
        <source>(警告)ダイ選択指令にT文字がありません</source>
        <translation>(Warning) The die selection command has no letter T</translation>
    </message>
    <message>
        <source>(警告)同じダイ選択指令が有ります</source>
        <translation>(Warning) The same die selection command is already listed</translation>
    </message>
    <message>
        <source>挿入位置を選択して下さい</source>
        <translation>Please select where to insert</translation>
    </message>
    <message>
        <source>削除位置を選択して下さい</source>
        <translation>Please select the entry to delete</translation>
    </message>
    <message>
        <source>%1本</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>DimensionDrawing</name>
    <message>
        <source>①巾</source>
        <translation>① Width</translation>
    </message>
    <message>
        <source>②縦</source>
        <translation>② H</translation>
    </message>
</context>
<context>
    <name>OpenPictureDialog</name>
    <message>
        <source>すべてのイメージ (*.bmp;*.jpg) (*.bmp *.jpg)</source>
        <translation>All pictures (*.bmp;*.jpg) (*.bmp *.jpg)</translation>
    </message>
    <message>
        <source>ビットマップ (*.bmp) (*.bmp)</source>
        <translation>Bitmap (*.bmp) (*.bmp)</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>Ombrelo 画像打ち抜き</source>
        <translation>Ombrelo Image Punching</translation>
    </message>
</context>
<context>
    <name>ombrelo::TAboutBox</name>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>ombrelo::THelpViewer</name>
    <message>
        <source>Ombrelo ヘルプ</source>
        <translation>Ombrelo Help</translation>
    </message>
    <message>
        <source>目次</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>キーワードを入力してください:</source>
        <translation>Type in the keyword to find:</translation>
    </message>
    <message>
        <source>キーワード</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>検索する語を入力してください:</source>
        <translation>Type in the words to search for:</translation>
    </message>
    <message>
        <source>検索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>トピックが見つかりません。</source>
        <translation>The topic was not found.</translation>
    </message>
    <message>
        <source>ヘルプファイル &quot;%1&quot; が見つかりません。</source>
        <translation>The help file &quot;%1&quot; was not found.</translation>
    </message>
    <message>
        <source>ヘルプファイル &quot;%1&quot; を開けません: %2</source>
        <translation>The help file &quot;%1&quot; cannot be opened: %2</translation>
    </message>
    <message>
        <source>ヘルプファイル &quot;%1&quot; にコンテキスト番号 %2 のトピックがありません。</source>
        <translation>The help file &quot;%1&quot; has no topic with context number %2.</translation>
    </message>
</context>
<context>
    <name>ombrelo::TMainForm</name>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>イメージを開く(&amp;O)...</source>
        <translation>&amp;Open Image...</translation>
    </message>
    <message>
        <source>画像ファイルを開きます</source>
        <translation>Opens a picture file</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>このアプリケーションを終了します</source>
        <translation>Ends this application</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>目次(&amp;C)</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>トピックの検索(&amp;S)...</source>
        <translation>&amp;Search for Help On...</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>画像ファイルのオープン</source>
        <translation>Open a picture file</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>バージョン情報|バージョン情報</source>
        <translation>Version information|Version information</translation>
    </message>
    <message>
        <source>画像の表示領域</source>
        <translation>Picture display area</translation>
    </message>
    <message>
        <source>パンチデータ出力</source>
        <translation>Punch Data</translation>
    </message>
    <message>
        <source>パンチファイル作成の実行</source>
        <translation>Creates the punch file</translation>
    </message>
    <message>
        <source>ＤＸＦ出力</source>
        <translation>DXF Drawing</translation>
    </message>
    <message>
        <source>DXFファイル作成の実行</source>
        <translation>Creates the DXF file</translation>
    </message>
    <message>
        <source>画像が読み込まれていません</source>
        <translation>No picture has been loaded</translation>
    </message>
    <message>
        <source>パンチファイルを作成しました</source>
        <translation>The punch file has been created</translation>
    </message>
    <message>
        <source>DXFファイルを作成しました</source>
        <translation>The DXF file has been created</translation>
    </message>
</context>
<context>
    <name>ombrelo::TSpanForm</name>
    <message>
        <source>パンチ加工条件</source>
        <translation>Punching Conditions</translation>
    </message>
    <message>
        <source>①巾寸法</source>
        <translation>① Width</translation>
    </message>
    <message>
        <source>②縦寸法</source>
        <translation>② Height</translation>
    </message>
    <message>
        <source>③中心（原点）X</source>
        <translation>③ Centre X</translation>
    </message>
    <message>
        <source>④中心（原点）Y</source>
        <translation>④ Centre Y</translation>
    </message>
    <message>
        <source>ハチの巣配置</source>
        <translation>Honeycomb layout</translation>
    </message>
    <message>
        <source>使用本数</source>
        <translation>Dies used</translation>
    </message>
    <message>
        <source>本</source>
        <translation>0</translation>
    </message>
    <message>
        <source>使用するパンチの本数</source>
        <translation>The number of punches in use</translation>
    </message>
    <message>
        <source>使用するパンチのリスト</source>
        <translation>The list of punches in use</translation>
    </message>
    <message>
        <source>ダイ説明文</source>
        <translation>Die description</translation>
    </message>
    <message>
        <source>選択指令</source>
        <translation>Selection command</translation>
    </message>
</context>
</TS>
