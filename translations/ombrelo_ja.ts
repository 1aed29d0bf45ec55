<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Message</name>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>%1 から %2 までの整数</translation>
    </message>
    <message>
        <source>a number from %1 to %2</source>
        <translation>%1 から %2 までの数</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds characters that code page 932 cannot store; the die list is kept in that code page.</source>
        <translation>「%1」にはコードページ932で保存できない文字があります。ダイリストはこのコードページで保存されます。</translation>
    </message>
    <message>
        <source>No folder for the settings: neither XDG_CONFIG_HOME nor HOME names an absolute folder</source>
        <translation>設定フォルダがありません: XDG_CONFIG_HOME も HOME も絶対パスのフォルダを指していません</translation>
    </message>
    <message>
        <source>Not enough memory for the DXF drawing.</source>
        <translation>DXF図面を作るメモリが足りません。</translation>
    </message>
    <message>
        <source>Not enough memory for a hole grid of %1 points.</source>
        <translation>%1 点の穴グリッドを作るメモリが足りません。</translation>
    </message>
    <message>
        <source>The pitch is zero: the hole grid cannot be laid out (division by zero).</source>
        <translation>ピッチが 0 です: 穴グリッドを配置できません (0 による除算)。</translation>
    </message>
    <message>
        <source>Too many dies: %1 are listed, at most 255 can be told apart.</source>
        <translation>ダイが多すぎます: %1 本ありますが、区別できるのは 255 本までです。</translation>
    </message>
    <message>
        <source>The hole grid cannot be laid out: its columns (width / pitch = %1) are not a number in the 32-bit range.</source>
        <translation>穴グリッドを配置できません: 列数 (巾 / ピッチ = %1) が32ビットの範囲の数ではありません。</translation>
    </message>
    <message>
        <source>The hole grid cannot be laid out: its rows (height / row pitch = %1) are not a number in the 32-bit range.</source>
        <translation>穴グリッドを配置できません: 行数 (縦 / 行ピッチ = %1) が32ビットの範囲の数ではありません。</translation>
    </message>
    <message>
        <source>The picture has no width: the hole grid cannot be scaled to it.</source>
        <translation>画像の幅がありません: 穴グリッドを画像に合わせられません。</translation>
    </message>
    <message>
        <source>The hole grid is too large: %1 rows of %2 points make %3 points, at most %4 are allowed.</source>
        <translation>穴グリッドが大きすぎます: %1 行 × %2 点で %3 点になりますが、上限は %4 点です。</translation>
    </message>
    <message>
        <source>The picture&apos;s brightness is out of range: %1 (%2 to %3).</source>
        <translation>画像の明るさが範囲外です: %1 (%2 から %3)。</translation>
    </message>
    <message>
        <source>The picture&apos;s contrast is out of range: %1 (%2 to %3).</source>
        <translation>画像のコントラストが範囲外です: %1 (%2 から %3)。</translation>
    </message>
    <message>
        <source>The picture&apos;s gamma is out of range: %1 (%2 to %3).</source>
        <translation>画像のガンマが範囲外です: %1 (%2 から %3)。</translation>
    </message>
    <message>
        <source>Tone by hole area needs the size of every die: die %1 names no known shape and size.</source>
        <translation>穴面積による階調にはすべてのダイの寸法が必要です: ダイ %1 の形と寸法がわかりません。</translation>
    </message>
    <message>
        <source>Tone by hole area needs the size of every die: die %1 (%2) names no known shape and size.</source>
        <translation>穴面積による階調にはすべてのダイの寸法が必要です: ダイ %1 (%2) の形と寸法がわかりません。</translation>
    </message>
    <message>
        <source>Not enough memory for the punch data.</source>
        <translation>パンチデータを作るメモリが足りません。</translation>
    </message>
    <message>
        <source>The nearest punch order lost a hit.</source>
        <translation>最近傍のパンチ順で穴が一つ失われました。</translation>
    </message>
    <message>
        <source>Not enough memory for the nearest punch order.</source>
        <translation>最近傍のパンチ順を作るメモリが足りません。</translation>
    </message>
    <message>
        <source>Not enough memory for the sheet report.</source>
        <translation>シートレポートを作るメモリが足りません。</translation>
    </message>
    <message>
        <source>The conversion from %1 to %2 is not available</source>
        <translation>%1 から %2 への変換が使えません</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be written in code page 932</source>
        <translation>「%1」はコードページ932で書けません</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>ファイルまたはフォルダがありません</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>アクセス権がありません</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>操作が許可されていません</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>ディスクに空きがありません</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>読み取り専用のファイルシステムです</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>フォルダです</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>is a folder, not a file</source>
        <translation>ファイルではなくフォルダです</translation>
    </message>
    <message>
        <source>the section name &quot;%1&quot; cannot hold a line break</source>
        <translation>セクション名「%1」に改行は使えません</translation>
    </message>
    <message>
        <source>the section name &quot;%1&quot; cannot hold &quot;=&quot;</source>
        <translation>セクション名「%1」に「=」は使えません</translation>
    </message>
    <message>
        <source>the key &quot;%1&quot; cannot hold a line break</source>
        <translation>キー「%1」に改行は使えません</translation>
    </message>
    <message>
        <source>the key &quot;%1&quot; cannot hold &quot;=&quot;</source>
        <translation>キー「%1」に「=」は使えません</translation>
    </message>
    <message>
        <source>the value &quot;%1&quot; cannot hold a line break</source>
        <translation>値「%1」に改行は使えません</translation>
    </message>
    <message>
        <source>No file name was given to write</source>
        <translation>書き込むファイル名がありません</translation>
    </message>
    <message>
        <source>the file is already complete</source>
        <translation>ファイルはすでに書き終わっています</translation>
    </message>
    <message>
        <source>not enough free space: the file needs about %1 MB, %2 MB are free</source>
        <translation>空き容量が足りません: ファイルには約 %1 MB 必要ですが、空きは %2 MB です</translation>
    </message>
    <message>
        <source>the picture is too large to be shown</source>
        <translation>画像が大きすぎて表示できません</translation>
    </message>
    <message>
        <source>The conditions dialog has not been created</source>
        <translation>加工条件ダイアログがまだ作られていません</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>オプション %1 には値が必要です</translation>
    </message>
    <message>
        <source>%1: not %2: %3</source>
        <translation>%1: %2 ではありません: %3</translation>
    </message>
    <message>
        <source>more than one picture given: %1, %2</source>
        <translation>画像が二つ以上指定されています: %1、%2</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>不明なオプション %1</translation>
    </message>
    <message>
        <source>no picture given</source>
        <translation>画像が指定されていません</translation>
    </message>
    <message>
        <source>no output file given (-o FILE)</source>
        <translation>出力ファイルが指定されていません (-o ファイル)</translation>
    </message>
    <message>
        <source>the output file must end in .nct or .dxf: %1</source>
        <translation>出力ファイル名は .nct か .dxf で終わる必要があります: %1</translation>
    </message>
    <message>
        <source>--die needs DESC=CMD: %1</source>
        <translation>--die には 説明=指令 が必要です: %1</translation>
    </message>
    <message>
        <source>--die needs a description and a command: %1</source>
        <translation>--die には説明文と選択指令が必要です: %1</translation>
    </message>
    <message>
        <source>%1 needs a number from %2 to %3: %4</source>
        <translation>%1 には %2 から %3 までの数が必要です: %4</translation>
    </message>
    <message>
        <source>--sampling needs point or area: %1</source>
        <translation>--sampling には point か area が必要です: %1</translation>
    </message>
    <message>
        <source>--tone needs bands or area: %1</source>
        <translation>--tone には bands か area が必要です: %1</translation>
    </message>
    <message>
        <source>tone by hole area needs the size of every die: die %1 (%2) names no known shape and size</source>
        <translation>穴面積による階調にはすべてのダイの寸法が必要です: ダイ %1 (%2) の形と寸法がわかりません</translation>
    </message>
    <message>
        <source>the output file would replace a fragment file: %1</source>
        <translation>出力ファイルがフラグメントファイルを置き換えてしまいます: %1</translation>
    </message>
    <message>
        <source>the height that the width %1 gives is out of range</source>
        <translation>巾 %1 から決まる縦寸法が範囲外です</translation>
    </message>
    <message>
        <source>the width that the height %1 gives is out of range</source>
        <translation>縦 %1 から決まる巾寸法が範囲外です</translation>
    </message>
    <message>
        <source>%1 needs en or ja: %2</source>
        <translation>%1 には en か ja が必要です: %2</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>メモリが足りません</translation>
    </message>
    <message>
        <source>[OPTION] %1=%2: %3; the default is used</source>
        <translation>[OPTION] %1=%2: %3。既定値を使います</translation>
    </message>
    <message>
        <source>not a number from %1 to %2</source>
        <translation>%1 から %2 までの数ではありません</translation>
    </message>
    <message>
        <source>not a whole number from %1 to %2</source>
        <translation>%1 から %2 までの整数ではありません</translation>
    </message>
    <message>
        <source>not one of %1</source>
        <translation>%1 のどれでもありません</translation>
    </message>
    <message>
        <source>not 0 or 1</source>
        <translation>0 でも 1 でもありません</translation>
    </message>
    <message>
        <source>The settings file is not open</source>
        <translation>設定ファイルが開かれていません</translation>
    </message>
    <message>
        <source>The picture has no pixels (%1 x %2): there is no sheet to lay out</source>
        <translation>画像に画素がありません (%1 x %2): 配置するシートがありません</translation>
    </message>
    <message>
        <source>neighbouring %1 holes overlap by up to %2 at %3 places: the sheet would fall apart there</source>
        <translation>隣り合う %1 の穴が最大 %2 重なっています (%3 か所): そこでシートがばらばらになります</translation>
    </message>
    <message>
        <source>%1 and %2 overlap by up to %3 at %4 places: the sheet would fall apart there</source>
        <translation>%1 と %2 が最大 %3 重なっています (%4 か所): そこでシートがばらばらになります</translation>
    </message>
    <message>
        <source>web of %1 between neighbouring %2 holes, less than the minimum %3, at %4 places</source>
        <translation>隣り合う %2 の穴の間の桟が %1 で、最小値 %3 より細くなっています (%4 か所)</translation>
    </message>
    <message>
        <source>web of %1 between %2 and %3, less than the minimum %4, at %5 places</source>
        <translation>%2 と %3 の間の桟が %1 で、最小値 %4 より細くなっています (%5 か所)</translation>
    </message>
    <message>
        <source>%1 reaches past a sheet edge at %2 places</source>
        <translation>%1 がシートの端からはみ出しています (%2 か所)</translation>
    </message>
    <message>
        <source>%1 (%2) is smaller than the minimum hole size %3: %4 holes</source>
        <translation>%1 (%2) は最小の穴寸法 %3 より小さいです: %4 穴</translation>
    </message>
    <message>
        <source>%1 hits, more than the %2 allowed (MaxHits): the program may be too long for the control</source>
        <translation>%1 打で、許される %2 打 (MaxHits) を超えています: NC装置には長すぎるかもしれません</translation>
    </message>
    <message>
        <source>An unknown error occurred.</source>
        <translation>不明なエラーが起きました。</translation>
    </message>
    <message>
        <source>the picture is empty (%1 x %2 pixels)</source>
        <translation>画像が空です (%1 x %2 画素)</translation>
    </message>
    <message>
        <source>the picture has %1 x %2 pixels, more than the %3 this program reads</source>
        <translation>画像は %1 x %2 画素で、このプログラムが読める %3 画素を超えています</translation>
    </message>
    <message>
        <source>not a BMP file</source>
        <translation>BMPファイルではありません</translation>
    </message>
    <message>
        <source>the BMP header is truncated</source>
        <translation>BMPのヘッダが途中で切れています</translation>
    </message>
    <message>
        <source>the BMP header is corrupt (its information block has %1 bytes)</source>
        <translation>BMPのヘッダが壊れています (情報ブロックが %1 バイト)</translation>
    </message>
    <message>
        <source>the BMP header is corrupt (%1 bits per pixel)</source>
        <translation>BMPのヘッダが壊れています (1画素 %1 ビット)</translation>
    </message>
    <message>
        <source>the BMP file is truncated (%1 of %2 bytes)</source>
        <translation>BMPファイルが途中で切れています (%2 バイト中 %1 バイト)</translation>
    </message>
    <message>
        <source>not a valid BMP file (%1)</source>
        <translation>正しいBMPファイルではありません (%1)</translation>
    </message>
    <message>
        <source>the picture cannot be converted</source>
        <translation>画像を変換できません</translation>
    </message>
    <message>
        <source>libjpeg stopped at row %1</source>
        <translation>libjpeg が %1 行目で止まりました</translation>
    </message>
    <message>
        <source>libjpeg did not decode the picture at its own size and 4 bytes per pixel</source>
        <translation>libjpeg が画像を元の大きさ、1画素4バイトで復号しませんでした</translation>
    </message>
    <message>
        <source>not a picture this program reads (the name must end in .bmp, .jpg or .jpeg)</source>
        <translation>このプログラムが読める画像ではありません (名前は .bmp、.jpg、.jpeg のどれかで終わる必要があります)</translation>
    </message>
    <message>
        <source>size unknown</source>
        <translation>寸法不明</translation>
    </message>
    <message>
        <source>Sheet: %1 x %2 mm, pitch %3 mm, %4, %5</source>
        <translation>シート: %1 x %2 mm、ピッチ %3 mm、%4、%5</translation>
    </message>
    <message>
        <source>honeycomb layout</source>
        <translation>ハチの巣配置</translation>
    </message>
    <message>
        <source>square layout</source>
        <translation>格子配置</translation>
    </message>
    <message>
        <source>margin %1 mm</source>
        <translation>余白 %1 mm</translation>
    </message>
    <message>
        <source>no margin</source>
        <translation>余白なし</translation>
    </message>
    <message>
        <source>Picture:</source>
        <translation>画像:</translation>
    </message>
    <message>
        <source>Dies:</source>
        <translation>ダイ:</translation>
    </message>
    <message>
        <source>%1 hole</source>
        <translation>%1 穴</translation>
    </message>
    <message>
        <source>%1 holes</source>
        <translation>%1 穴</translation>
    </message>
    <message>
        <source>%1 % of the hits</source>
        <translation>打数の %1 %</translation>
    </message>
    <message>
        <source>Hits: %1 with %2 die</source>
        <translation>打数: %1 (ダイ %2 本)</translation>
    </message>
    <message>
        <source>Hits: %1 with %2 dies</source>
        <translation>打数: %1 (ダイ %2 本)</translation>
    </message>
    <message>
        <source>Open area: %1 % of the sheet (partial: a die used has no known size)</source>
        <translation>開口率: シートの %1 % (一部のみ: 寸法のわからないダイがあります)</translation>
    </message>
    <message>
        <source>Open area: %1 % of the sheet</source>
        <translation>開口率: シートの %1 %</translation>
    </message>
    <message>
        <source>Holes per m²: %1</source>
        <translation>1 m² あたりの穴数: %1</translation>
    </message>
    <message>
        <source>Order: %1, travel %2 mm</source>
        <translation>順序: %1、移動距離 %2 mm</translation>
    </message>
    <message>
        <source>Time: %1 (an estimate: %2 s)</source>
        <translation>所要時間: %1 (見積もり: %2 s)</translation>
    </message>
    <message>
        <source>Warnings: none</source>
        <translation>警告: なし</translation>
    </message>
    <message>
        <source>Warnings:</source>
        <translation>警告:</translation>
    </message>
    <message>
        <source>%1: [MACHINE] %2=%3: %4; the default is used</source>
        <translation>%1: [MACHINE] %2=%3: %4。既定値を使います</translation>
    </message>
    <message>
        <source>%1: [MACHINE] %2: no key of a machine profile; ignored</source>
        <translation>%1: [MACHINE] %2: 機械プロファイルのキーではありません。無視します</translation>
    </message>
    <message>
        <source>not a list of positions from 0 to 100000 such as 400,1000,1600</source>
        <translation>0 から 100000 までの位置の並び (400,1000,1600 など) ではありません</translation>
    </message>
    <message>
        <source>not a rate above 0 or step:rate pairs with rising steps such as 1:900,5:500,25:300</source>
        <translation>0 より大きい打数、またはステップが増えていくステップ:打数の組 (1:900,5:500,25:300 など) ではありません</translation>
    </message>
    <message>
        <source>[OPTION] %1=%2: not the name of a profile in the machines folder</source>
        <translation>[OPTION] %1=%2: machines フォルダのプロファイルの名前ではありません</translation>
    </message>
    <message>
        <source>Not enough memory for the zones of the sheet.</source>
        <translation>シートのゾーンを作るメモリが足りません。</translation>
    </message>
    <message>
        <source>%1 needs a number from %2 to 100000: %3</source>
        <translation>%1 には %2 から 100000 までの数が必要です: %3</translation>
    </message>
    <message>
        <source>--panels needs COLUMNSxROWS, each 1 to %1, at most %2 panels: %3</source>
        <translation>--panels には 列数x行数 (それぞれ 1 から %1、パネルは全部で %2 枚まで) が必要です: %3</translation>
    </message>
    <message>
        <source>--keepout needs &quot;rect X Y W H&quot; or &quot;circle X Y R&quot; (mm, sizes more than 0): %1</source>
        <translation>--keepout には &quot;rect X Y W H&quot; または &quot;circle X Y R&quot; (mm、寸法は 0 より大きく) が必要です: %1</translation>
    </message>
    <message>
        <source>--jobs needs a whole number from 1 to 1024: %1</source>
        <translation>--jobs には 1 から 1024 までの整数が必要です: %1</translation>
    </message>
    <message>
        <source>Panel %1 (%2, %3 mm)</source>
        <translation>パネル %1 (%2, %3 mm)</translation>
    </message>
    <message>
        <source>no group code</source>
        <translation>グループコードがありません</translation>
    </message>
    <message>
        <source>a group without its value</source>
        <translation>値のないグループです</translation>
    </message>
    <message>
        <source>%1: not a DXF drawing that can be read (line %2: %3)</source>
        <translation>%1: 読めるDXF図面ではありません (%2 行目: %3)</translation>
    </message>
    <message>
        <source>a number that does not read</source>
        <translation>数として読めません</translation>
    </message>
    <message>
        <source>%1: a binary DXF file; save the drawing as ASCII DXF</source>
        <translation>%1: バイナリDXFファイルです。図面をASCII DXFで保存してください</translation>
    </message>
    <message>
        <source>more zones than can be taken</source>
        <translation>領域が多すぎます</translation>
    </message>
    <message>
        <source>more corners than can be taken</source>
        <translation>頂点が多すぎます</translation>
    </message>
    <message>
        <source>a CIRCLE without its centre or radius</source>
        <translation>中心または半径のないCIRCLEです</translation>
    </message>
    <message>
        <source>a VERTEX without its position</source>
        <translation>位置のないVERTEXです</translation>
    </message>
    <message>
        <source>a corner&apos;s y before its x</source>
        <translation>頂点のyがxより先にあります</translation>
    </message>
    <message>
        <source>%1: the drawing is larger than %2 MB</source>
        <translation>%1: 図面が %2 MB を超えています</translation>
    </message>
    <message>
        <source>Cancelled: no file was written.</source>
        <translation>中止しました。ファイルは書いていません。</translation>
    </message>
    <message>
        <source>not DIE=COMMAND (D9.0=T20)</source>
        <translation>ダイ=コマンド (D9.0=T20) ではありません</translation>
    </message>
    <message>
        <source>the die names no known shape and size (D9.0, SQ10, RE5x20, OB5x10)</source>
        <translation>ダイの形と寸法がわかりません (D9.0、SQ10、RE5x20、OB5x10)</translation>
    </message>
    <message>
        <source>not COLUMNSxROWS, each 1 to %1, at most %2 panels</source>
        <translation>列数x行数 (それぞれ 1 から %1、パネルは全部で %2 枚まで) ではありません</translation>
    </message>
    <message>
        <source>[KEEPOUT] %1: not rect X Y W H or circle X Y R; the zone is left out</source>
        <translation>[KEEPOUT] %1: rect X Y W H でも circle X Y R でもありません。この領域は使いません</translation>
    </message>
    <message>
        <source>The fixing die %1 names no known shape and size (D9.0, SQ10, RE5x20, OB5x10).</source>
        <translation>固定穴のダイ %1 の形と寸法がわかりません (D9.0、SQ10、RE5x20、OB5x10)。</translation>
    </message>
    <message>
        <source>The fixing holes&apos; spacing must be more than 0 mm: %1</source>
        <translation>固定穴の間隔は 0 mm より大きくなければなりません: %1</translation>
    </message>
    <message>
        <source>%1: not one of %2: %3</source>
        <translation>%1: %2 のどれでもありません: %3</translation>
    </message>
    <message>
        <source>--pitch must be above 0: %1</source>
        <translation>--pitch には 0 より大きい値が必要です: %1</translation>
    </message>
    <message>
        <source>%1: the pitch (Pitch in [DATA]) must be above 0: %2</source>
        <translation>%1: ピッチ ([DATA] の Pitch) には 0 より大きい値が必要です: %2</translation>
    </message>
    <message>
        <source>the JPEG file is empty</source>
        <translation>JPEG ファイルが空です</translation>
    </message>
    <message>
        <source>the JPEG file is cut short</source>
        <translation>JPEG ファイルが途中で切れています</translation>
    </message>
    <message>
        <source>not a JPEG file</source>
        <translation>JPEG ファイルではありません</translation>
    </message>
    <message>
        <source>the JPEG file&apos;s colour space is not one this program reads</source>
        <translation>この JPEG ファイルの色空間は読めません</translation>
    </message>
    <message>
        <source>the JPEG file has %1 bits per sample; this program reads 8</source>
        <translation>この JPEG ファイルは 1 サンプル %1 ビットです (読めるのは 8 ビットだけです)</translation>
    </message>
    <message>
        <source>the JPEG file is coded in a way this program does not read</source>
        <translation>この JPEG ファイルの符号化方式は読めません</translation>
    </message>
    <message>
        <source>the JPEG file gives its picture no height</source>
        <translation>JPEG ファイルの画像の高さが 0 です</translation>
    </message>
    <message>
        <source>the JPEG picture is too large to be read</source>
        <translation>JPEG 画像が大きすぎて読めません</translation>
    </message>
    <message>
        <source>not enough memory to read the JPEG file</source>
        <translation>JPEG ファイルを読むためのメモリが足りません</translation>
    </message>
    <message>
        <source>%1: not one of list, turret: %2</source>
        <translation>%1: list、turret のどれでもありません: %2</translation>
    </message>
    <message>
        <source>--compare-orders needs --report</source>
        <translation>--compare-orders には --report が必要です</translation>
    </message>
    <message>
        <source>Dies in turret order (by the number of their command)</source>
        <translation>ダイの順序: タレット順 (コマンドの番号の順)</translation>
    </message>
    <message>
        <source>Hits right after a neighbour: %1</source>
        <translation>隣の穴の直後に打つ打数: %1</translation>
    </message>
    <message>
        <source>Orders compared:</source>
        <translation>順序の比較:</translation>
    </message>
    <message>
        <source>travel %1 mm, time %2 (%3 s), %4 hits right after a neighbour</source>
        <translation>移動距離 %1 mm、所要時間 %2 (%3 秒)、隣の穴の直後に打つ打数 %4</translation>
    </message>
    <message>
        <source>Not enough memory for the %1 punch order.</source>
        <translation>%1 の打ち抜き順序を求めるためのメモリが足りません。</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>Machine: %1, %2 zone</source>
        <translation>機械: %1、ゾーン %2</translation>
    </message>
    <message>
        <source>Machine: %1, %2 zones</source>
        <translation>機械: %1、ゾーン %2</translation>
    </message>
    <message>
        <source>zone %1: %2 hits</source>
        <translation>ゾーン %1: %2 打</translation>
    </message>
    <message>
        <source>zone %1, after a reposition of %2 mm: %3 hits</source>
        <translation>ゾーン %1 (%2 mm の持ち替えの後): %3 打</translation>
    </message>
    <message>
        <source>hits %1 s, tool changes %2 s (%3), repositions %4 s (%5), sheet load %6 s</source>
        <translation>打ち抜き %1 秒、ダイ交換 %2 秒 (%3 回)、持ち替え %4 秒 (%5 回)、材料の段取り %6 秒</translation>
    </message>
    <message>
        <source>The sheet needs a reposition of %1 on %2 to be punched whole; punch data framed by the start and stop fragments cannot hold one, so nothing was written.</source>
        <translation>シート全体を抜くには %2 で %1 の持ち替えが必要です。start と stop の断片で挟んだパンチデータには持ち替えを書けないので、何も書きませんでした。</translation>
    </message>
    <message>
        <source>The sheet needs %1 repositions (%2) on %3 to be punched whole; punch data framed by the start and stop fragments cannot hold them, so nothing was written.</source>
        <translation>シート全体を抜くには %3 で %1 回の持ち替え (%2) が必要です。start と stop の断片で挟んだパンチデータには持ち替えを書けないので、何も書きませんでした。</translation>
    </message>
    <message>
        <source>%1 holes left out in zone %2: they would strike a clamp</source>
        <translation>ゾーン %2 で %1 個の穴を抜きません: クランプに当たります</translation>
    </message>
    <message>
        <source>%1 holes left out in zone %2: beyond the reach of the table (TravelX %3, TravelY %4, Repositions %5)</source>
        <translation>ゾーン %2 で %1 個の穴を抜きません: テーブルの届く範囲の外です (TravelX %3、TravelY %4、Repositions %5)</translation>
    </message>
    <message>
        <source>the JPEG data is corrupt (libjpeg error %1)</source>
        <translation>JPEG データが壊れています (libjpeg エラー %1)</translation>
    </message>
    <message>
        <source>%1 needs the name of a profile in the machines folder or a profile&apos;s path: %2</source>
        <translation>%1 には machines フォルダのプロファイルの名前か、プロファイルのパスが必要です: %2</translation>
    </message>
    <message>
        <source>%1: not one of levels, dies: %2</source>
        <translation>%1: levels、dies のどちらでもありません: %2</translation>
    </message>
    <message>
        <source>Not enough memory for the SVG drawing.</source>
        <translation>SVG図面を作るメモリが足りません。</translation>
    </message>
    <message>
        <source>%1: not one of laser, plasma, router: %2</source>
        <translation>%1: laser、plasma、router のどれでもありません: %2</translation>
    </message>
    <message>
        <source>--cut needs an output ending in .gcode or .ngc, or none: %1</source>
        <translation>--cut には .gcode か .ngc で終わる出力ファイルが必要です (出力なしも可): %1</translation>
    </message>
    <message>
        <source>Cut (%1): %2 mm at the feed, %3 pierces, %4 mm of rapid travel</source>
        <translation>切断 (%1): 切断送り %2 mm、ピアス %3 回、早送り %4 mm</translation>
    </message>
    <message>
        <source>Cutting time: %1 (an estimate: %2 s)</source>
        <translation>切断時間: %1 (見積もり: %2 s)</translation>
    </message>
    <message>
        <source>die %1 (%2): no known shape and size, its holes cannot be cut and are left out</source>
        <translation>ダイ %1 (%2): 形と寸法が分からないため、その穴は切断できず除きます</translation>
    </message>
    <message>
        <source>die %1 (%2): smaller than twice the kerf plus the lead-in (%3 mm), its holes cannot be cut and are left out</source>
        <translation>ダイ %1 (%2): 切断幅の2倍とリードインの和 (%3 mm) より小さいため、その穴は切断できず除きます</translation>
    </message>
    <message>
        <source>Not enough memory for the cutting program.</source>
        <translation>切断プログラムを作るメモリが足りません。</translation>
    </message>
    <message>
        <source>Usage: ombrelo [OPTIONS] [PICTURE]
Opens the Ombrelo window, which turns a BMP or JPEG picture into punch data (.nct) for an NC
turret punch press or a DXF drawing (.dxf) of its holes. PICTURE is opened at start as if it
had been chosen in the open dialog.

  -h, --help          show this help
  --version           show the version

Qt&apos;s own options (-platform, -style, -geometry and the others) are taken too. The batch
command ombrelo-batch does the same work without a window.
</source>
        <translation>使い方: ombrelo [オプション] [画像]
Ombrelo のウィンドウを開きます。BMP か JPEG の画像から NC タレットパンチプレスのパンチデータ
(.nct) か穴の DXF 図面 (.dxf) を作ります。画像を指定すると、開くダイアログで選んだときと同じ
ように起動時に開きます。

  -h, --help          このヘルプを表示します
  --version           バージョンを表示します

Qt 自身のオプション (-platform、-style、-geometry など) も使えます。バッチコマンド
ombrelo-batch はウィンドウなしで同じ作業をします。
</translation>
    </message>
    <message>
        <source>%1: no such profile in the machines folder</source>
        <translation>%1: machines フォルダにそのプロファイルはありません</translation>
    </message>
    <message>
        <source>The sheet of %1 x %2 mm is too small for fixing holes %3 mm in from its edges.</source>
        <translation>%1 x %2 mm のシートは、端から %3 mm の固定穴には小さすぎます。</translation>
    </message>
    <message>
        <source>Panels, fixing holes and keep-out zones (defaults: the [OPTION] and [KEEPOUT] sections):
  --panels CxR        a façade of C columns by R rows of sheets of the size given, the picture
                      fitted to the whole façade and one hole lattice laid over it; -o out.nct
                      writes out-R1C1.nct ... (R1 the top row, C1 the left column) and the layout
                      as out-layout.json and out-layout.csv; default 1x1, one sheet
  --joint MM          the gap between neighbouring panels; default 0
  --fixing DIE=CMD    fixing holes along every edge, punched with this die after the perforation
  --fixing-inset MM   the fixing holes&apos; distance from the edges; default 25
  --fixing-spacing MM the most between neighbouring fixing holes; default 300
  --fixing-clear MM   no other hole comes closer to a fixing hole; default 10
  --keepout ZONE      &quot;rect X Y W H&quot; or &quot;circle X Y R&quot;, mm from the façade&apos;s bottom-left corner,
                      left solid; repeatable; replaces the [KEEPOUT] zones
  --keepout-dxf FILE  every closed polyline and circle of the drawing is a zone
  --keepout-clear MM  no hole comes closer to a zone; default 0
  --jobs N            panels built and written on N threads; default one per core
</source>
        <translation>パネル、固定穴、穴なし領域 (既定値: [OPTION] と [KEEPOUT] セクション):
  --panels CxR        指定の寸法のシートを C 列 R 行並べた外壁。画像は外壁全体に合わせ、
                      一つの穴の格子を全体に敷きます。-o out.nct で out-R1C1.nct ... (R1 が
                      最上段、C1 が左端の列) とレイアウトの out-layout.json、out-layout.csv を
                      書きます。既定値 1x1 (シート一枚)
  --joint MM          隣り合うパネルの間の目地。既定値 0
  --fixing DIE=CMD    各辺に沿った固定穴。穴あけのあとにこのダイで抜きます
  --fixing-inset MM   固定穴の端からの距離。既定値 25
  --fixing-spacing MM 隣り合う固定穴の最大間隔。既定値 300
  --fixing-clear MM   ほかの穴は固定穴にこれより近づきません。既定値 10
  --keepout ZONE      &quot;rect X Y W H&quot; または &quot;circle X Y R&quot; (外壁の左下からの mm)。
                      穴をあけずに残します。繰り返し指定でき、[KEEPOUT] の領域に代わります
  --keepout-dxf FILE  図面の閉じたポリラインと円がそれぞれ領域になります
  --keepout-clear MM  穴は領域にこれより近づきません。既定値 0
  --jobs N            パネルを N 本のスレッドで作って書きます。既定値: コア一つに一本
</translation>
    </message>
    <message>
        <source>--program needs a whole number from 0 to 99999999: %1</source>
        <translation>--program には 0 から 99999999 までの整数が必要です: %1</translation>
    </message>
    <message>
        <source>--material needs at most 64 bytes and no control character: %1</source>
        <translation>--material は 64 バイトまでで、制御文字は使えません: %1</translation>
    </message>
    <message>
        <source>the output file must end in .nct, %1 or .dxf: %2</source>
        <translation>出力ファイルは .nct、%1 または .dxf で終わる必要があります: %2</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1、%2 行目: %3</translation>
    </message>
    <message>
        <source>a NUL byte</source>
        <translation>NUL バイトがあります</translation>
    </message>
    <message>
        <source>text before the first section</source>
        <translation>最初のセクションより前に文字があります</translation>
    </message>
    <message>
        <source>{%1} has no value in [%2]</source>
        <translation>{%1} は [%2] では値を持ちません</translation>
    </message>
    <message>
        <source>unknown section [%1]</source>
        <translation>不明なセクション [%1]</translation>
    </message>
    <message>
        <source>section [%1] given twice</source>
        <translation>セクション [%1] が二度あります</translation>
    </message>
    <message>
        <source>a setting needs key=value</source>
        <translation>設定は キー=値 の形で書きます</translation>
    </message>
    <message>
        <source>setting %1 given twice</source>
        <translation>設定 %1 が二度あります</translation>
    </message>
    <message>
        <source>%1=%2: %3</source>
        <translation>%1=%2: %3</translation>
    </message>
    <message>
        <source>not a whole number from 0 to 4</source>
        <translation>0 から 4 までの整数ではありません</translation>
    </message>
    <message>
        <source>not keep or drop</source>
        <translation>keep でも drop でもありません</translation>
    </message>
    <message>
        <source>not off or a letter, the first number, &quot;/&quot; and the step (N10/10)</source>
        <translation>off でも、文字・最初の番号・&quot;/&quot;・増分 (N10/10) でもありません</translation>
    </message>
    <message>
        <source>not a whole number from 0 (no limit) to 1000000000</source>
        <translation>0 (制限なし) から 1000000000 までの整数ではありません</translation>
    </message>
    <message>
        <source>not &quot;.&quot; and up to 15 letters, digits, &quot;_&quot; or &quot;-&quot;</source>
        <translation>&quot;.&quot; と 15 文字までの英字・数字・&quot;_&quot;・&quot;-&quot; ではありません</translation>
    </message>
    <message>
        <source>unknown setting %1</source>
        <translation>不明な設定 %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: too large for a post file (more than 1 MiB)</source>
        <translation>%1: ポストファイルとしては大きすぎます (1 MiB を超えています)</translation>
    </message>
    <message>
        <source>not the name of a post in %1: %2</source>
        <translation>%1 にあるポストの名前ではありません: %2</translation>
    </message>
    <message>
        <source>[OPTION] %1: more than 64 bytes or a control character; no material is given</source>
        <translation>[OPTION] %1: 64 バイトを超えるか制御文字があります。材質は指定なしとします</translation>
    </message>
    <message>
        <source>a &quot;{&quot; without its &quot;}&quot;</source>
        <translation>&quot;{&quot; に対応する &quot;}&quot; がありません</translation>
    </message>
    <message>
        <source>unknown placeholder {%1}</source>
        <translation>不明なプレースホルダー {%1}</translation>
    </message>
    <message>
        <source>The post %1 cannot keep to MaxLines=%2: a file&apos;s frame and one hit take more lines.</source>
        <translation>ポスト %1 では MaxLines=%2 を守れません: ファイルの前後と一打だけでそれより多くの行になります。</translation>
    </message>
    <message>
        <source>The post %1 has no [reposition], and this sheet needs %2 of the clamps (the first %3 mm along X) on the press %4.</source>
        <translation>ポスト %1 には [reposition] がありませんが、このシートはプレス %4 でクランプの持ち替えが %2 回必要です (最初は X 方向に %3 mm)。</translation>
    </message>
    <message>
        <source>The post %1 writes the sheet&apos;s thickness: give it (Thickness, --thickness MM).</source>
        <translation>ポスト %1 は板厚を書きます。板厚を指定してください (Thickness、--thickness MM)。</translation>
    </message>
    <message>
        <source>The post %1 writes the sheet&apos;s material: give it (Material, --material TEXT).</source>
        <translation>ポスト %1 は材質を書きます。材質を指定してください (Material、--material TEXT)。</translation>
    </message>
    <message>
        <source>%1= without a line; left out</source>
        <translation>%1= の後に行がありません。この行は使いません</translation>
    </message>
    <message>
        <source>%1; left out</source>
        <translation>%1。この行は使いません</translation>
    </message>
    <message>
        <source>{%1} has no value in [%2]; left out</source>
        <translation>{%1} は [%2] では値を持ちません。この行は使いません</translation>
    </message>
    <message>
        <source>fixing die %1 (%2): smaller than twice the kerf plus the lead-in (%3 mm), the fixing holes cannot be cut and are left out</source>
        <translation>固定穴のダイ %1 (%2): 切断幅の2倍とリードインの和 (%3 mm) より小さいため、固定穴は切断できず除きます</translation>
    </message>
    <message>
        <source>fixing hole %1 (%2) at X%3 Y%4 left out: it would strike a clamp in every zone that reaches it</source>
        <translation>X%3 Y%4 の固定穴 %1 (%2) を抜きません: 届くどのゾーンでもクランプに当たります</translation>
    </message>
    <message>
        <source>fixing hole %1 (%2) at X%3 Y%4 left out: beyond the reach of the table (TravelX %5 mm, TravelY %6 mm, Repositions %7)</source>
        <translation>X%3 Y%4 の固定穴 %1 (%2) を抜きません: テーブルの届く範囲の外です (TravelX %5 mm、TravelY %6 mm、Repositions %7)</translation>
    </message>
    <message>
        <source>the line &quot;%1&quot; cannot stand in a section</source>
        <translation>行「%1」はセクションに書けません</translation>
    </message>
    <message>
        <source>%1 needs the name of a profile in the materials folder or a profile&apos;s path: %2</source>
        <translation>%1 には materials フォルダのプロファイルの名前か、プロファイルのパスが必要です: %2</translation>
    </message>
    <message>
        <source>%1: [MATERIAL] %2=%3: %4; the default is used</source>
        <translation>%1: [MATERIAL] %2=%3: %4。既定値を使います</translation>
    </message>
    <message>
        <source>%1: [MATERIAL] %2: no key of a material profile; ignored</source>
        <translation>%1: [MATERIAL] %2: 材料プロファイルのキーではありません。無視します</translation>
    </message>
    <message>
        <source>not the name of a profile in the materials folder: %1</source>
        <translation>materials フォルダのプロファイルの名前ではありません: %1</translation>
    </message>
    <message>
        <source>[OPTION] %1=%2: not the name of a profile in the materials folder</source>
        <translation>[OPTION] %1=%2: materials フォルダのプロファイルの名前ではありません</translation>
    </message>
    <message>
        <source>the part&apos;s options need --part FORM or --part-dxf FILE</source>
        <translation>部品のオプションには --part FORM か --part-dxf FILE が必要です</translation>
    </message>
    <message>
        <source>%1: not one of flat, top-fold, side-returns, cassette: %2</source>
        <translation>%1: flat、top-fold、side-returns、cassette のどれでもありません: %2</translation>
    </message>
    <message>
        <source>--face needs WIDTHxHEIGHT, each above 0 and at most 100000 mm: %1</source>
        <translation>--face には 幅x高さ (それぞれ 0 より大きく 100000 mm まで) が必要です: %1</translation>
    </message>
    <message>
        <source>--flanges needs TOP,RIGHT,BOTTOM,LEFT, each 0 to 100000 mm: %1</source>
        <translation>--flanges には 上,右,下,左 (それぞれ 0 から 100000 mm) が必要です: %1</translation>
    </message>
    <message>
        <source>--relief needs none, rect:SIZE or round:SIZE (mm above 0): %1</source>
        <translation>--relief には none、rect:寸法、round:寸法 (0 より大きい mm) のどれかが必要です: %1</translation>
    </message>
    <message>
        <source>[PART] %1=%2: %3; the default is used</source>
        <translation>[PART] %1=%2: %3。既定値を使います</translation>
    </message>
    <message>
        <source>[PART] %1=%2: %3; no part is made</source>
        <translation>[PART] %1=%2: %3。部品は作りません</translation>
    </message>
    <message>
        <source>not one of flat, top-fold, side-returns, cassette</source>
        <translation>flat、top-fold、side-returns、cassette のどれでもありません</translation>
    </message>
    <message>
        <source>not WIDTHxHEIGHT in mm</source>
        <translation>mm の 幅x高さ ではありません</translation>
    </message>
    <message>
        <source>not a depth above 0 mm</source>
        <translation>0 mm より大きい深さではありません</translation>
    </message>
    <message>
        <source>not TOP,RIGHT,BOTTOM,LEFT in mm</source>
        <translation>mm の 上,右,下,左 ではありません</translation>
    </message>
    <message>
        <source>not none, rect:SIZE or round:SIZE</source>
        <translation>none、rect:寸法、round:寸法 のどれでもありません</translation>
    </message>
    <message>
        <source>not a whole number</source>
        <translation>整数ではありません</translation>
    </message>
    <message>
        <source>top</source>
        <translation>上</translation>
    </message>
    <message>
        <source>right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>bottom</source>
        <translation>下</translation>
    </message>
    <message>
        <source>left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>The part&apos;s %1 must be from %2 to %3: %4</source>
        <translation>部品の%1は %2 から %3 までにしてください: %4</translation>
    </message>
    <message>
        <source>face width</source>
        <translation>面の幅</translation>
    </message>
    <message>
        <source>face height</source>
        <translation>面の高さ</translation>
    </message>
    <message>
        <source>thickness</source>
        <translation>板厚</translation>
    </message>
    <message>
        <source>bend radius</source>
        <translation>曲げ半径</translation>
    </message>
    <message>
        <source>bend angle</source>
        <translation>曲げ角度</translation>
    </message>
    <message>
        <source>K-factor</source>
        <translation>K 係数</translation>
    </message>
    <message>
        <source>bend clearance</source>
        <translation>曲げからの逃げ</translation>
    </message>
    <message>
        <source>A %1 part has no flange on the %2: %3 mm</source>
        <translation>%1 の部品には%2のフランジがありません: %3 mm</translation>
    </message>
    <message>
        <source>flange</source>
        <translation>フランジ</translation>
    </message>
    <message>
        <source>The flange of %1 mm on the %2 is not longer than its bend&apos;s setback of %3 mm</source>
        <translation>%2の %1 mm のフランジが曲げのセットバック %3 mm より長くありません</translation>
    </message>
    <message>
        <source>The bends&apos; setbacks of %1 mm leave nothing of the face of %2 x %3 mm</source>
        <translation>曲げのセットバック %1 mm で %2 x %3 mm の面が残りません</translation>
    </message>
    <message>
        <source>The margin and the bend clearance of %1 mm leave no room to perforate on the face of %2 x %3 mm</source>
        <translation>余白と曲げからの逃げ %1 mm で %2 x %3 mm の面に穴をあける場所が残りません</translation>
    </message>
    <message>
        <source>relief size</source>
        <translation>逃げ穴の寸法</translation>
    </message>
    <message>
        <source>The corner relief of %1 mm does not fit the flanges of the %2 and the %3</source>
        <translation>%1 mm の角の逃げ穴が%2と%3のフランジに収まりません</translation>
    </message>
    <message>
        <source>Fixing holes %1 mm in on the %2 flange come closer than %3 mm to its bend</source>
        <translation>%2のフランジで %1 mm 内側の固定穴が曲げに %3 mm より近づきます</translation>
    </message>
    <message>
        <source>The %1 flange is too short for fixing holes %2 mm in from its ends</source>
        <translation>%1のフランジが端から %2 mm 内側の固定穴には短すぎます</translation>
    </message>
    <message>
        <source>An arc of the part&apos;s outline is smaller than half the kerf: it cannot be cut</source>
        <translation>部品の外形の円弧が切り幅の半分より小さく、切断できません</translation>
    </message>
    <message>
        <source>A corner of the part&apos;s outline cannot be offset by half the kerf</source>
        <translation>部品の外形の角を切り幅の半分だけずらせません</translation>
    </message>
    <message>
        <source>not a whole number from 0 to 99999999</source>
        <translation>0 から 99999999 までの整数ではありません</translation>
    </message>
    <message>
        <source>MinProgram is above MaxProgram</source>
        <translation>MinProgram が MaxProgram より大きくなっています</translation>
    </message>
    <message>
        <source>not a whole number from 0 (no limit) to 1000000000000</source>
        <translation>0 (制限なし) から 1000000000000 までの整数ではありません</translation>
    </message>
    <message>
        <source>not next or same</source>
        <translation>next でも same でもありません</translation>
    </message>
    <message>
        <source>not lf or crlf</source>
        <translation>lf でも crlf でもありません</translation>
    </message>
    <message>
        <source>The post %1 takes program numbers from %2 to %3 (MinProgram, MaxProgram), not %4.</source>
        <translation>ポスト %1 のプログラム番号は %2 から %3 まで (MinProgram, MaxProgram) です。%4 は使えません。</translation>
    </message>
    <message>
        <source>Jobs (a picture with its conditions, settings, profiles and fragments in one file):
  ombrelo-batch JOB.ombrelo [OPTIONS]
                      make the job&apos;s outputs: its picture, conditions and [OPTION] keys, its
                      copies of the machine, post and fragments; an option given replaces
                      the job&apos;s value whole (--die replaces its die list)
  --save-job FILE.ombrelo
                      save this run as a job (with -o or alone)
  --embed-picture     the job holds the picture&apos;s bytes too
  --centre-x TEXT, --centre-y TEXT
                      the centre fields of the conditions, kept in the job (default 0.0;
                      a job&apos;s own)
</source>
        <translation>ジョブ（画像と条件、設定、プロファイル、フラグメントを一つにしたファイル）:
  ombrelo-batch JOB.ombrelo [オプション]
                      ジョブの出力を作成します: ジョブの画像、条件、[OPTION] のキー、
                      マシン・ポスト・フラグメントの写しを使います。指定したオプションは
                      ジョブの値をそのまま置き換えます（--die はダイ一覧を置き換えます）
  --save-job FILE.ombrelo
                      この実行をジョブとして保存します（-o と一緒に、または単独で）
  --embed-picture     画像のバイトもジョブに含めます
  --centre-x TEXT, --centre-y TEXT
                      加工条件の中心の欄です。ジョブに保存されます（既定 0.0、
                      ジョブではジョブの値）
</translation>
    </message>
    <message>
        <source>no temporary folder could be made</source>
        <translation>一時フォルダーを作成できません</translation>
    </message>
    <message>
        <source>the job&apos;s copy of %1 is used: the local file differs</source>
        <translation>ジョブの %1 の写しを使います: ローカルのファイルと異なります</translation>
    </message>
    <message>
        <source>%1: the job&apos;s picture is not found or has changed: %2 (SHA-256 %3)</source>
        <translation>%1: ジョブの画像が見つからないか、変更されています: %2 (SHA-256 %3)</translation>
    </message>
    <message>
        <source>the job file must end in .ombrelo: %1</source>
        <translation>ジョブファイルの拡張子は .ombrelo にしてください: %1</translation>
    </message>
    <message>
        <source>the job file would replace the picture or the output: %1</source>
        <translation>ジョブファイルが画像または出力を上書きします: %1</translation>
    </message>
    <message>
        <source>a job of a newer version is not written over: %1</source>
        <translation>新しいバージョンのジョブは上書きしません: %1</translation>
    </message>
    <message>
        <source>the post&apos;s file name is no post name: %1</source>
        <translation>ポストのファイル名がポスト名になりません: %1</translation>
    </message>
    <message>
        <source>%1: not a job file: %2 must be %3</source>
        <translation>%1: ジョブファイルではありません: %2 は %3 でなければなりません</translation>
    </message>
    <message>
        <source>a job of a newer version is not written over</source>
        <translation>新しいバージョンのジョブは上書きしません</translation>
    </message>
    <message>
        <source>%1: not a job file: no JSON</source>
        <translation>%1: ジョブファイルではありません: JSON ではありません</translation>
    </message>
    <message>
        <source>%1 was written by a newer version (schema %2): what this version does not know is left out, and the job is not written over</source>
        <translation>%1 は新しいバージョンで保存されています（スキーマ %2）: このバージョンが知らない内容は使わず、ジョブは上書きしません</translation>
    </message>
    <message>
        <source>%1: not a job file: larger than %2 bytes</source>
        <translation>%1: ジョブファイルではありません: %2 バイトを超えています</translation>
    </message>
    <message>
        <source>The line numbers start again at the first number %1 times: the post %2 numbers lines up to %3 (MaxLineNumber).</source>
        <translation>行番号が %1 回、最初の番号に戻ります: ポスト %2 の行番号は %3 まで (MaxLineNumber) です。</translation>
    </message>
    <message>
        <source>Drawings of the dies and cutting programs (defaults: the [OPTION] section, else as below):
  -o FILE.svg         an SVG drawing of the dies: each hole at its die&apos;s outline and size, in mm
  --dxf-holes levels|dies
                      the holes of a .dxf drawing: circles sized by level (default), or each
                      die&apos;s own outline and size on a layer of its own (DXF R2000, mm)
  -o FILE.gcode, -o FILE.ngc
                      a cutting program: every hole cut along its die&apos;s outline, in the punch
                      order; dies too small to cut are left out with a warning
  --cut laser|plasma|router
                      the cutting program&apos;s tool (default laser); without -o, --report states
                      the time of the cut
  --kerf MM           the width the cut takes away; the path lies half of it inside (0.2)
  --feed MM_PER_MIN   the cutting speed (3000)
  --rapid MM_PER_MIN  the speed between holes (20000)
  --pierce S          the dwell before each hole is cut, laser and plasma (0.5)
  --lead-in MM        each cut starts this far inside its hole (0.5)
  --cut-depth MM      router: how deep it drills and mills (2)
  --safe-z MM         router: how high it moves between holes (5)
  --spindle RPM       router: the spindle speed, as S on the line that starts it (none)
  --power PERCENT     laser and plasma: the power, as S on the line that turns it on (none)
  --pierce-height MM, --cut-height MM
                      plasma: the torch&apos;s height while it pierces and while it cuts, as Z
                      moves around each hole (none)
</source>
        <translation>ダイの図面と切断プログラム (既定値: [OPTION] セクション、なければ以下のとおり):
  -o FILE.svg         ダイの SVG 図面: 各穴をそのダイの形と寸法で描きます (mm)
  --dxf-holes levels|dies
                      .dxf 図面の穴: レベルに応じた大きさの円 (既定値)、またはダイごとの
                      レイヤーにダイ自身の形と寸法 (DXF R2000、mm)
  -o FILE.gcode, -o FILE.ngc
                      切断プログラム: 各穴をそのダイの輪郭に沿って打ち抜きの順序で切ります。
                      小さすぎて切れないダイは警告して除きます
  --cut laser|plasma|router
                      切断プログラムの工具 (既定値 laser)。-o がなければ --report が切断時間を
                      示します
  --kerf MM           切断幅。経路はその半分だけ内側を通ります (0.2)
  --feed MM_PER_MIN   切断速度 (3000)
  --rapid MM_PER_MIN  穴から穴への移動速度 (20000)
  --pierce S          各穴を切る前のピアス時間 (レーザー、プラズマ) (0.5)
  --lead-in MM        各切断はこの距離だけ穴の内側から始まります (0.5)
  --cut-depth MM      ルーター: 穴あけと切削の深さ (2)
  --safe-z MM         ルーター: 穴から穴へ移動する高さ (5)
  --spindle RPM       ルーター: 主軸回転数。起動する行に S として書きます (既定値なし)
  --power PERCENT     レーザー、プラズマ: 出力。オンにする行に S として書きます (既定値なし)
  --pierce-height MM, --cut-height MM
                      プラズマ: ピアス時と切断時のトーチの高さ。各穴の前後に Z の移動として
                      書きます (既定値なし)
</translation>
    </message>
    <message>
        <source>%1 tabs of %2 mm leave less than half the part&apos;s outline of %3 mm cut</source>
        <translation>%2 mm のタブ %1 個では部品の外形 %3 mm の半分も切断されません</translation>
    </message>
    <message>
        <source>What the panel does (defaults: the [OPTION] keys Cavity, PorousThickness, FlowResistivity):
  --open-map FILE.png the open fraction in cells of 100 mm as a heat map; --report then gives
                      the map, its least and largest cell and the light through it backlit
  --cavity MM         the air behind the panel: --report gives the sound it absorbs at normal
                      incidence (100 to 5000 Hz), NRC and the weighted αw (ISO 11654); needs
                      --thickness
  --porous-thickness MM
                      a porous layer in the cavity against the panel (Delany-Bazley)
  --flow-resistivity PA_S_PER_M2
                      that layer&apos;s flow resistivity
  --acoustic-plot FILE.png
                      the absorption curve with each octave&apos;s practical αp; needs --cavity
  With --thickness and a material profile, --report gives the punched sheet&apos;s weight.
</source>
        <translation>パネルの働き (既定値: [OPTION] の Cavity、PorousThickness、FlowResistivity):
  --open-map FILE.png 100 mm ごとの開口率をヒートマップで書きます。--report はその表、最小と
                      最大のセル、背面から光を当てたときに通る光の割合を示します
  --cavity MM         パネルの背後の空気層。--report が垂直入射の吸音率 (100 から 5000 Hz)、
                      NRC、ISO 11654 の重み付き αw を示します。--thickness が必要です
  --porous-thickness MM
                      空気層のパネル側に入れる多孔質層 (Delany-Bazley)
  --flow-resistivity PA_S_PER_M2
                      その層の流れ抵抗率
  --acoustic-plot FILE.png
                      吸音率の曲線とオクターブごとの実用吸音率 αp。--cavity が必要です
  --thickness と材料プロファイルがあれば、--report が穴あけ後のシートの重さを示します。
</translation>
    </message>
    <message>
        <source>--acoustic-plot needs --cavity MM</source>
        <translation>--acoustic-plot には --cavity MM が必要です</translation>
    </message>
    <message>
        <source>the sound of the panel needs the sheet&apos;s thickness (--thickness MM)</source>
        <translation>パネルの吸音にはシートの板厚が必要です (--thickness MM)</translation>
    </message>
    <message>
        <source>[OPTION] Cavity needs the sheet&apos;s Thickness; no sound figures</source>
        <translation>[OPTION] Cavity にはシートの Thickness が必要です。吸音は求めません</translation>
    </message>
    <message>
        <source>%1 needs a file ending in .png: %2</source>
        <translation>%1 には .png で終わるファイルが必要です: %2</translation>
    </message>
    <message>
        <source>%1 would replace another output: %2</source>
        <translation>%1 がほかの出力を置き換えてしまいます: %2</translation>
    </message>
    <message>
        <source>Weight: %1 kg (%2 kg/m²)</source>
        <translation>重さ: %1 kg (%2 kg/m²)</translation>
    </message>
    <message>
        <source>Light: %1 % to %2 % open in cells of %3 mm; backlit, %4 % of the light comes through</source>
        <translation>光: %3 mm のセルごとの開口率 %1 % から %2 %。背面から照らすと光の %4 % が通ります</translation>
    </message>
    <message>
        <source>%1 mm of air</source>
        <translation>空気層 %1 mm</translation>
    </message>
    <message>
        <source>%1 mm of porous layer (%2 Pa·s/m²) and %3 mm of air</source>
        <translation>多孔質層 %1 mm (%2 Pa·s/m²) と空気層 %3 mm</translation>
    </message>
    <message>
        <source>%1 mm of porous layer (%2 Pa·s/m²)</source>
        <translation>多孔質層 %1 mm (%2 Pa·s/m²)</translation>
    </message>
    <message>
        <source>Sound over %1: NRC %2, αw %3, class %4</source>
        <translation>吸音 (%1): NRC %2、αw %3、クラス %4</translation>
    </message>
    <message>
        <source>Sound over %1: NRC %2, αw %3, not classified</source>
        <translation>吸音 (%1): NRC %2、αw %3、クラスなし</translation>
    </message>
    <message>
        <source>Facade: %1 panels, %2 kg (%3 kg/m²)</source>
        <translation>外壁: パネル %1 枚、%2 kg (%3 kg/m²)</translation>
    </message>
    <message>
        <source>a porous layer needs a cavity to lie in (--cavity)</source>
        <translation>多孔質層を入れる空気層が必要です (--cavity)</translation>
    </message>
    <message>
        <source>a porous layer needs both --porous-thickness and --flow-resistivity</source>
        <translation>多孔質層には --porous-thickness と --flow-resistivity の両方が必要です</translation>
    </message>
    <message>
        <source>the porous layer is thicker than the cavity</source>
        <translation>多孔質層が空気層より厚くなっています</translation>
    </message>
    <message>
        <source>[OPTION] PorousThickness, FlowResistivity: a porous layer needs both, and a Cavity at least as deep; the layer is left out</source>
        <translation>[OPTION] PorousThickness、FlowResistivity: 多孔質層には両方と、それ以上の深さの Cavity が必要です。層は入れません</translation>
    </message>
    <message>
        <source>Left out: %1 out of reach, %2 under the clamps, %3 by keep-out zones, %4 on the edges, %5 by fixing holes, %6 by the rules, %7 in the margin</source>
        <translation>抜かなかった穴: 届かない %1、クランプ %2、禁止領域 %3、端 %4、固定穴 %5、規則 %6、余白 %7</translation>
    </message>
    <message>
        <source>%1: the drawing gives no units ($INSUNITS); read as mm</source>
        <translation>%1: 図面に単位 ($INSUNITS) がありません。mm として読みます</translation>
    </message>
    <message>
        <source>$INSUNITS %1 is no unit of length</source>
        <translation>$INSUNITS %1 は長さの単位ではありません</translation>
    </message>
    <message>
        <source>%1: %2 ignored</source>
        <translation>%1: %2 を無視しました</translation>
    </message>
    <message>
        <source>%1: no closed outline to take as a keep-out zone</source>
        <translation>%1: 禁止領域にできる閉じた輪郭がありません</translation>
    </message>
    <message>
        <source>%1 holes would be left out, which the strict check refuses: nothing is written</source>
        <translation>%1 個の穴が抜けるため、厳密チェックにより何も書きません</translation>
    </message>
    <message>
        <source>%1 holes lie beyond the reach of the press %2: nothing is written unless a partial program is allowed (--allow-partial, [OPTION] AllowPartial=1)</source>
        <translation>%1 個の穴がプレス %2 の届く範囲の外にあります。部分的なプログラムを許可しない限り何も書きません (--allow-partial、[OPTION] AllowPartial=1)</translation>
    </message>
    <message>
        <source>1 hole left out: %1</source>
        <translation>1 個の穴を抜きません: %1</translation>
    </message>
    <message>
        <source>%1 holes left out: %2</source>
        <translation>%1 個の穴を抜きません: %2</translation>
    </message>
    <message>
        <source>out of the press&apos;s reach</source>
        <translation>プレスの届く範囲の外</translation>
    </message>
    <message>
        <source>under the press&apos;s clamps</source>
        <translation>プレスのクランプの下</translation>
    </message>
    <message>
        <source>crossing the sheet&apos;s edge</source>
        <translation>シートの端にかかる</translation>
    </message>
    <message>
        <source>against the material&apos;s rules or the press&apos;s tonnage</source>
        <translation>材料の規則またはプレスの能力に反する</translation>
    </message>
    <message>
        <source>Choose a post that can reposition, such as iso-punch, or a larger press.</source>
        <translation>持ち替えのできるポスト（iso-punch など）か、より大きなプレスを選んでください。</translation>
    </message>
    <message>
        <source>Usage: ombrelo-batch [OPTIONS] PICTURE
Turns a BMP or JPEG picture into punch data (.nct) or a DXF drawing (.dxf).

  -o, --output FILE   &quot;.nct&quot; writes punch data framed by the fragments, &quot;.dxf&quot; a drawing
                      (letter case ignored)
  --width TEXT        sheet width; default: with --height alone, the width the dialog couples
                      to it (whole number, from the picture&apos;s aspect ratio); else the picture&apos;s
                      width in pixels
  --height TEXT       default: with --width alone, the height the dialog couples to it; else the
                      picture&apos;s height in pixels
  --pitch TEXT        default: DATA/Pitch of the settings file, or &quot;10.0&quot; when absent or empty
  --honeycomb         staggered layout
  --die DESC=CMD      one die, repeatable, in level order; default: the DIE section, or D5.0=T50
                      when empty
  --delimiter TEXT    default: DATA/Delimiter, or &quot;/&quot; when absent
  --settings FILE     default: ombrelo.ini beside the executable or, when installed, in
                      $XDG_CONFIG_HOME/ombrelo (~/.config/ombrelo); only read, never written
  --fragments DIR     folder of start.nct and stop.nct; default: the executable&apos;s folder or,
                      when installed, that settings folder, where the sample fragments are
                      copied when missing
  --lang en|ja        the language of the messages and of this help; default: Japanese when
                      the locale (LC_ALL, LC_MESSAGES, LANG, the first one set) starts with
                      &quot;ja&quot; or, with none set, Windows&apos; display language is Japanese; else
                      English
  -h, --help          show this help
  --version           show the version

Sheet analysis (defaults: the [OPTION] section of the settings file, else as below):
  --order rows|serpentine|nearest|shortest|spread
                      how each die&apos;s hits follow each other; default rows, the classic order;
                      shortest: the nearest path shortened; spread: no hit right after its
                      neighbour, for dense sheets that would warp
  --die-order list|turret
                      the dies in list order (default) or by their command&apos;s number (T10
                      before T20), the turret&apos;s stations
  --order-budget S    the work the shortest order may do on a sheet, in seconds of a nominal
                      machine (the same path on every machine); default 2
  --margin MM         keep holes this far from every sheet edge; default 0, none
  --min-web MM        warn where less sheet than this stays between holes; default 1.0
  --min-hole MM       warn about dies smaller than this; default 1.0
  --hits-per-minute N the press&apos;s hit rate, for the time estimate; default 300
  --axis-speed M_PER_MIN
                      axis speed, for the time estimate; default 60
  --die-change S      seconds per die used, for the time estimate; default 2
  --max-hits N        warn about programs with more hits; default 1000000
  --machine NAME|PATH.ini
                      the press: NAME.ini of the machines folder beside the settings file, or
                      that profile file; holes on its clamps or out of its reach are left out,
                      the time is its cycle time; default: [OPTION] Machine, else none
  --material-profile NAME|PATH.ini
                      the sheet&apos;s material: NAME.ini of the materials folder beside the
                      settings file, or that profile file; its Name is the post&apos;s material
                      when none is given; default: [OPTION] MaterialProfile, else none
  --allow-partial     with a press, write what it reaches when it cannot reach every hole
                      (the rest is said); default: [OPTION] AllowPartial, else refused
  --strict            refuse the output when any hole would be left out for the press&apos;s
                      reach or clamps, the sheet&apos;s edge or the material&apos;s rules, or a rule,
                      web or overlap warning is given; wins over --allow-partial;
                      default: [OPTION] Strict
  --report [text|json]
                      print the sheet report (dies, hits, open area, travel, estimated time,
                      warnings) after the output is written; without -o only the report
  --compare-orders    the report gives every order&apos;s travel and time side by side

Post-processor (the control&apos;s dialect; defaults: the [OPTION] keys Post, Thickness, Material,
Program of the settings file):
  --post NAME|FILE.post
                      write the punch data through posts/NAME.post beside the settings file,
                      or through the file given; without one, the classic program framed by
                      start.nct and stop.nct. -o may then end in the post&apos;s extension too.
                      With -o FILE.gcode, the post&apos;s [cut] lines open and close the program
  --thickness MM      the sheet&apos;s thickness, for a post that writes it
  --material TEXT     the sheet&apos;s material, for a post that writes it
  --program N         the program number, for a post that writes it; default 1

Picture adjustments; each defaults to its [OPTION] key in the settings file (Invert, Brightness,
Contrast, Gamma, Sampling, Diffusion, Tone), else to the classic rule:
  --invert            the picture&apos;s negative
  --brightness N      -100 to 100 (0): added to the gray level, in hundredths of white
  --contrast N        -100 to 100 (0): spreads the gray levels from mid-gray or draws them in
  --gamma G           0.1 to 10 (1): above 1 lightens the middle tones, below 1 darkens them
  --sampling MODE     point: the pixel under each hole (default); area: the mean of its cell
  --diffusion         error diffusion across the die levels
  --tone RULE         bands: equal gray bands from white (default); area: the die whose open
                      area is nearest the darkness (needs every die&apos;s size: D5.0, SQ4, RE3x8)

Preview picture (the sheet as the conditions dialog&apos;s preview draws it):
  --preview FILE.png  write the punched sheet as a PNG picture, beside the output of -o or alone
  --preview-size WxH  fit the sheet into W x H pixels (default 1600x1200); the picture is the
                      sheet and nothing else, its top edge the picture&apos;s top row
  --backlit           holes light on dark metal, as the sheet looks against the light

Exit status: 0 done, 1 a failure while working, 2 wrong arguments or conditions.
</source>
        <translation>使い方: ombrelo-batch [オプション] 画像
BMP または JPEG の画像からパンチデータ (.nct) または DXF 図面 (.dxf) を作ります。

  -o, --output FILE   &quot;.nct&quot; はフラグメントで囲んだパンチデータ、&quot;.dxf&quot; は図面を書きます
                      (大文字小文字は区別しません)
  --width TEXT        シートの巾。既定値: --height だけのときはダイアログがそれに連動させる巾
                      (画像の縦横比からの整数)、それ以外は画像の幅 (画素数)
  --height TEXT       既定値: --width だけのときはダイアログがそれに連動させる縦寸法、
                      それ以外は画像の高さ (画素数)
  --pitch TEXT        既定値: 設定ファイルの DATA/Pitch、ないか空のときは &quot;10.0&quot;
  --honeycomb         ハチの巣配置
  --die DESC=CMD      ダイを一つ。繰り返し指定でき、レベルの順に並びます。既定値: DIE セクション、
                      空のときは D5.0=T50
  --delimiter TEXT    既定値: DATA/Delimiter、ないときは &quot;/&quot;
  --settings FILE     既定値: 実行ファイルの隣の ombrelo.ini、インストール時は
                      $XDG_CONFIG_HOME/ombrelo (~/.config/ombrelo) の中。読むだけで書きません
  --fragments DIR     start.nct と stop.nct のフォルダ。既定値: 実行ファイルのフォルダ、
                      インストール時はその設定フォルダ (ないときはサンプルがコピーされます)
  --lang en|ja        メッセージとこのヘルプの言語。既定値: ロケール (LC_ALL、LC_MESSAGES、
                      LANG のうち最初に設定されているもの) が &quot;ja&quot; で始まるか、どれも
                      設定されていなければ Windows の表示言語が日本語のとき日本語、それ以外は英語
  -h, --help          このヘルプを表示します
  --version           バージョンを表示します

シート分析 (既定値: 設定ファイルの [OPTION] セクション、なければ以下のとおり):
  --order rows|serpentine|nearest|shortest|spread
                      各ダイの打ち抜きの順序。既定値 rows (従来の順序)。shortest: 近い順の経路
                      を短くしたもの。spread: 隣の穴を続けて打たない (密な板の歪みを防ぐ)
  --die-order list|turret
                      ダイの順序: リストの順 (既定値) またはコマンドの番号の順 (T10 が T20
                      の前)、タレットのステーションの順
  --order-budget S    shortest の順序が一枚にかけてよい作業量 (標準的な計算機での秒数、どの
                      計算機でも同じ経路になります)。既定値 2
  --margin MM         シートの各端からこの距離までは穴をあけません。既定値 0 (なし)
  --min-web MM        穴と穴の間の桟がこれより細い所を警告します。既定値 1.0
  --min-hole MM       これより小さいダイを警告します。既定値 1.0
  --hits-per-minute N プレスの打ち抜き速度 (所要時間の見積もり用)。既定値 300
  --axis-speed M_PER_MIN
                      軸の速度 (所要時間の見積もり用)。既定値 60
  --die-change S      使うダイ一本あたりの秒数 (所要時間の見積もり用)。既定値 2
  --max-hits N        これより打数の多いプログラムを警告します。既定値 1000000
  --machine NAME|PATH.ini
                      プレス機械: 設定ファイルの隣の machines フォルダの NAME.ini、または
                      そのプロファイルのファイル。クランプに当たる穴と届かない穴は抜かず、
                      時間はそのサイクルタイムです。既定値 [OPTION] Machine、なければなし
  --material-profile NAME|PATH.ini
                      シートの材料: 設定ファイルの隣の materials フォルダの NAME.ini、または
                      そのプロファイルのファイル。材質が与えられていなければその Name が
                      ポストの材質です。既定値 [OPTION] MaterialProfile、なければなし
  --allow-partial     プレス機械が届かない穴があるとき、届く穴だけを書きます (残りは
                      知らせます)。既定値 [OPTION] AllowPartial、なければ書きません
  --strict            プレスの届く範囲やクランプ、シートの端、材料の規則のために穴が
                      抜けるとき、または規則・桟・重なりの警告があるとき、出力しません。
                      --allow-partial より優先します。既定値 [OPTION] Strict
  --report [text|json]
                      出力を書いたあとにシートレポート (ダイ、打数、開口率、移動距離、
                      所要時間の見積もり、警告) を表示します。-o がなければレポートだけです
  --compare-orders    レポートにすべての順序の移動距離と所要時間を並べて示します

ポストプロセッサー (NC 装置の書式。既定値: 設定ファイルの [OPTION] のキー Post、Thickness、
Material、Program):
  --post NAME|FILE.post
                      設定ファイルの隣の posts/NAME.post、または指定のファイルを通して
                      パンチデータを書きます。なければ start.nct と stop.nct で挟んだ従来の
                      プログラム。-o はポストの拡張子で終わってもかまいません。
                      -o FILE.gcode では、ポストの [cut] の行でプログラムを始めて終えます
  --thickness MM      板厚 (それを書くポストのため)
  --material TEXT     材質 (それを書くポストのため)
  --program N         プログラム番号 (それを書くポストのため)。既定値 1

画像の調整。それぞれ既定値は設定ファイルの [OPTION] のキー (Invert、Brightness、Contrast、
Gamma、Sampling、Diffusion、Tone)、なければ従来の規則です:
  --invert            画像を反転します
  --brightness N      -100 から 100 (0): 濃淡に足す値 (白の百分の一単位)
  --contrast N        -100 から 100 (0): 濃淡を中間の灰色から広げる、または寄せる
  --gamma G           0.1 から 10 (1): 1 より大きいと中間調を明るく、小さいと暗くします
  --sampling MODE     point: 各穴の下の画素 (既定値)、area: そのセルの平均
  --diffusion         ダイのレベルにわたる誤差拡散
  --tone RULE         bands: 白から等間隔の濃淡帯 (既定値)、area: 開口面積が暗さに最も近い
                      ダイ (すべてのダイの寸法が必要: D5.0、SQ4、RE3x8)

プレビュー画像 (加工条件ダイアログのプレビューと同じ描き方のシート):
  --preview FILE.png  打ち抜いたシートを PNG 画像に書きます。-o の出力と一緒にも、単独でも
  --preview-size WxH  シートを W x H 画素に収めます (既定値 1600x1200)。画像はシートだけで、
                      その上端が画像の一番上の行です
  --backlit           暗い地に明るい穴。透過光で見たシートのように描きます

終了ステータス: 0 完了、1 処理中の失敗、2 引数または条件の誤り。
</translation>
    </message>
    <message>
        <source>zone %1: %2 of the clamps of the press %3 grip the sheet, fewer than the %4 it needs (MinClamps): nothing is written</source>
        <translation>ゾーン %1: プレス %3 のクランプのうちシートをつかむのは %2 個で、必要な %4 個 (MinClamps) より少ないため何も書きません</translation>
    </message>
    <message>
        <source>%1: the bend line at line %2 of the drawing does not lie inside the part&apos;s outline</source>
        <translation>%1: 図面の %2 行目の曲げ線が部品の外形の内側にありません</translation>
    </message>
    <message>
        <source>Parts (defaults: the [PART] section of the settings file):
  --part FORM         flat, top-fold, side-returns or cassette: the sheet is the part&apos;s flat
                      pattern, the picture fitted to its face and perforated only where it may be
  --face WxH          the finished face in mm; default: the sheet&apos;s width and height
  --flange MM         the depth of every folded side (25); --flanges TOP,RIGHT,BOTTOM,LEFT each
  --thickness MM      t (1); --bend-radius MM: R inside the bend (1); --bend-angle DEG (90);
  --k-factor K        the neutral line&apos;s place, 0 to 0.5 (0.33)
  --relief SHAPE:MM   rect:SIZE or round:SIZE at the corners where two folds meet; none
  --bend-clear MM     a hole&apos;s edge from a bend&apos;s face-side tangent line; default 1.5 t + R
  --tabs N            bridges left in the outline&apos;s cut (0); --tab-width MM their length (2)
  --part-dxf FILE     the part as drawn: its closed outline (layer OUTLINE or CUT, else the
                      largest), the closed loops inside it cut out, its bend lines on BEND
  --bend-layer NAME   the drawing&apos;s layer of bend lines (BEND)
  --schedule FILE     a CSV of each panel&apos;s face (columns row, column, face_width, face_height)
                      for a facade of --panels
                      The dies&apos; drawing and the SVG hold OUTLINE, BEND, NOTCH and MARK; a cutting
                      program cuts the outline last; the punch data perforates only
</source>
        <translation>部品 (既定値: 設定ファイルの [PART] セクション):
  --part FORM         flat、top-fold、side-returns、cassette: シートは部品の展開形になり、画像は
                      面に合わせ、穴はあけてよい所だけにあけます
  --face WxH          仕上がりの面 (mm)。既定値: シートの幅と高さ
  --flange MM         曲げる各辺の深さ (25)。--flanges 上,右,下,左 で辺ごとに
  --thickness MM      板厚 t (1)。--bend-radius MM: 曲げの内側の半径 R (1)。--bend-angle 度 (90)
  --k-factor K        中立線の位置、0 から 0.5 (0.33)
  --relief SHAPE:MM   二つの曲げが出会う角の逃げ穴 rect:寸法 か round:寸法。none
  --bend-clear MM     穴の縁から曲げの面側の接線まで。既定値 1.5 t + R
  --tabs N            外形の切断に残すつなぎ (0)。--tab-width MM でその長さ (2)
  --part-dxf FILE     図面のとおりの部品: 閉じた外形 (OUTLINE か CUT 画層、なければ最大のもの)、
                      その内側の閉じた形は切り抜き、BEND 画層の曲げ線
  --bend-layer NAME   図面の曲げ線の画層 (BEND)
  --schedule FILE     --panels の外壁の各パネルの面を記した CSV (列 row、column、face_width、
                      face_height)
                      ダイの図面と SVG には OUTLINE、BEND、NOTCH、MARK が入り、切断プログラムは
                      外形を最後に切り、パンチデータは穴あけだけです
</translation>
    </message>
    <message>
        <source>The view from a distance and other halftones:
  --diffusion=METHOD  ostromoukhov: error diffusion with weights that follow the tone; bluenoise:
                      each hole by a blue-noise threshold ([OPTION] Diffusion takes the names too)
  --view-distance M   the sheet as the eye sees it from M metres (0.1 to 1000): with --preview the
                      picture shows it beside the picture seen the same way; the report gives the
                      likeness (0 to 100) and the distances beyond which the pitch and the
                      picture&apos;s detail fuse
  --day-and-night     with --view-distance and --preview: the sheet front-lit and backlit side by side
  --tune M            try pitches, layouts and mappings of the dies to gray levels for the best
                      likeness from M metres, print them as a table, and go on with the best
                      (written with -o); each keeps to --min-web, --min-hole and --max-hits
  --tune-pitch A:B[:N] the pitches tried: N (default 5) from A to B mm; default half the pitch to
                      one and a half times it
  --tune-layouts L    square, honeycomb or both (default both)
  --max-open-area P   no candidate opens more than P % of the sheet (default 100)
  --max-seconds S     no candidate&apos;s hits take longer than S seconds by the estimate
</source>
        <translation>離れて見た見え方とほかの網点化:
  --diffusion=METHOD  ostromoukhov: 濃さに応じて重みの変わる誤差拡散。bluenoise: ブルーノイズの
                      しきい値で穴ごとに選びます ([OPTION] Diffusion もこの名前を受け付けます)
  --view-distance M   M メートル (0.1 から 1000) 離れて目に見えるシート。--preview では同じように
                      見た画像と並べて描きます。レポートには似ている度 (0 から 100) と、ピッチと
                      画像の細部が溶け合う距離が加わります
  --day-and-night     --view-distance と --preview で: 表からの光と裏からの光のシートを並べます
  --tune M            M メートルから見て最も似るピッチ、配列、ダイの濃さへの割り当てを試し、表に
                      出力して最良のもので続けます (-o で書きます)。どれも --min-web、--min-hole、
                      --max-hits を守ります
  --tune-pitch A:B[:N] 試すピッチ: A から B mm まで N 通り (既定値 5)。既定値はピッチの半分から
                      1.5 倍まで
  --tune-layouts L    square、honeycomb、both (既定値 both)
  --max-open-area P   シートの P % より多く開ける候補は外します (既定値 100)
  --max-seconds S     見積もりで打ち抜きに S 秒より長くかかる候補は外します
</translation>
    </message>
    <message>
        <source>--tune-pitch needs FROM:TO or FROM:TO:N, 0 &lt; FROM &lt;= TO, N from 1 to 100: %1</source>
        <translation>--tune-pitch には FROM:TO か FROM:TO:N (0 &lt; FROM &lt;= TO、N は 1 から 100) が必要です: %1</translation>
    </message>
    <message>
        <source>--tune-layouts needs square, honeycomb or both: %1</source>
        <translation>--tune-layouts には square、honeycomb、both のどれかが必要です: %1</translation>
    </message>
    <message>
        <source>Tuning for the view from %1 m: %2 candidates within the rules, %3 refused</source>
        <translation>%1 m からの見え方の調整: 規則内の候補 %2、外した候補 %3</translation>
    </message>
    <message>
        <source>Best: pitch %1 mm, %2, dies by %3, likeness %4</source>
        <translation>最良: ピッチ %1 mm、%2、ダイの割り当て %3、似ている度 %4</translation>
    </message>
    <message>
        <source>--view-distance needs --preview FILE.png or --report</source>
        <translation>--view-distance には --preview FILE.png か --report が必要です</translation>
    </message>
    <message>
        <source>--day-and-night needs --view-distance and --preview FILE.png</source>
        <translation>--day-and-night には --view-distance と --preview FILE.png が必要です</translation>
    </message>
    <message>
        <source>--save-job does not keep what --tune chose: leave out one of them</source>
        <translation>--save-job は --tune の選んだものを残しません。どちらかを外してください</translation>
    </message>
    <message>
        <source>--tune prints its table as text: leave out --report json or --tune</source>
        <translation>--tune は表をテキストで出力します。--report json か --tune を外してください</translation>
    </message>
    <message>
        <source>--tune-pitch, --tune-layouts, --max-open-area and --max-seconds need --tune</source>
        <translation>--tune-pitch、--tune-layouts、--max-open-area、--max-seconds には --tune が必要です</translation>
    </message>
    <message>
        <source>--tune needs the size of every die: die %1 (%2) names no known shape and size</source>
        <translation>--tune にはすべてのダイの寸法が必要です: ダイ %1 (%2) は形と寸法がわかりません</translation>
    </message>
    <message>
        <source>--tune keeps to the material&apos;s rules, which need the sheet&apos;s thickness (--thickness MM)</source>
        <translation>--tune は材料の規則を守ります。それには板厚 (--thickness MM) が必要です</translation>
    </message>
    <message>
        <source>No candidate keeps to the rules: nothing is written.</source>
        <translation>規則を守る候補がありません。何も書きません。</translation>
    </message>
    <message>
        <source>View from %1 m: likeness %2 of 100; the pitch fuses beyond %3 m, the picture&apos;s detail beyond %4 m</source>
        <translation>%1 m からの見え方: 似ている度 %2 / 100。ピッチは %3 m より遠くで、画像の細部は %4 m より遠くで溶け合います</translation>
    </message>
    <message>
        <source>%1 kN</source>
        <translation>%1 kN</translation>
    </message>
    <message>
        <source>%1 needs %2 kN, more than the press&apos;s %3 kN (Tonnage): its holes are left out</source>
        <translation>%1 には %2 kN が必要で、プレスの %3 kN (Tonnage) を超えるため、その穴は抜きません</translation>
    </message>
    <message>
        <source>%1 windows of 100 x 100 mm are more open than the material&apos;s %2 % (MaxOpenArea), the most %3 % at X%4 Y%5: the sheet may not hold together</source>
        <translation>100 x 100 mm の範囲 %1 か所の開口率が材料の %2 % (MaxOpenArea) を超えています。最大 %3 % (X%4 Y%5)。シートがもたないおそれがあります</translation>
    </message>
    <message>
        <source>%1 warnings, which the strict check refuses: nothing is written</source>
        <translation>警告が %1 件あるため、厳密チェックにより何も書きません</translation>
    </message>
    <message>
        <source>%1 comes nearer than %2 to a sheet edge at %3 places</source>
        <translation>%1 がシートの端に %2 より近い所が %3 か所あります</translation>
    </message>
    <message>
        <source>%1: cannot be written</source>
        <translation>%1: 書き込めません</translation>
    </message>
    <message>
        <source>the BMP file is coded in a way this program does not read in the browser</source>
        <translation>この BMP ファイルの符号化方式はブラウザーでは読めません</translation>
    </message>
    <message>
        <source>a park position needs both ParkX and ParkY</source>
        <translation>退避位置には ParkX と ParkY の両方が要ります</translation>
    </message>
    <message>
        <source>not a number from %1 to %2 (TravelX)</source>
        <translation>%1 から %2 (TravelX) までの数ではありません</translation>
    </message>
    <message>
        <source>not a number from %1 to %2 (TravelY)</source>
        <translation>%1 から %2 (TravelY) までの数ではありません</translation>
    </message>
    <message>
        <source>the fixing hole at X%1 Y%2 lies where no zone of the press punches it clear of its clamps, and no place along its edge does within the fixing holes&apos; spacing of %3 mm (FixingSpacing): nothing is written</source>
        <translation>X%1 Y%2 の固定穴はクランプに当たらずに抜けるゾーンがなく、固定穴の間隔 %3 mm (FixingSpacing) の内で辺に沿って抜ける所もありません: 何も書きません</translation>
    </message>
    <message>
        <source>the fixing hole at X%1 Y%2 lies in a keep-out zone, and no place along its edge is clear within the fixing holes&apos; spacing of %3 mm (FixingSpacing): nothing is written</source>
        <translation>X%1 Y%2 の固定穴は禁止区域の中にあり、固定穴の間隔 %3 mm (FixingSpacing) の内で辺に沿って空いた所もありません: 何も書きません</translation>
    </message>
    <message>
        <source>zone %1: the clamp at X%2 grips over %3 holes already punched</source>
        <translation>ゾーン %1: X%2 のクランプが抜き済みの穴 %3 個の上をつかみます</translation>
    </message>
    <message>
        <source>zone %1: after the reposition the punch stands at X%2, outside the table&apos;s reach (0 to %3 mm): a park position (ParkX, ParkY) takes it back first</source>
        <translation>ゾーン %1: 持ち替えの後、パンチはテーブルの届く範囲 (0 から %3 mm) の外の X%2 にあります: 退避位置 (ParkX、ParkY) を設けると先にそこへ戻します</translation>
    </message>
    <message>
        <source>The post %1 has no [move], and the press %2 takes the punch to its park position (ParkX, ParkY) before each reposition.</source>
        <translation>ポスト %1 には [move] がありませんが、機械 %2 は持ち替えのたびにパンチを退避位置 (ParkX、ParkY) へ動かします。</translation>
    </message>
    <message>
        <source>a line of [cut] needs start=, end=, on=, off=, pierce_height= or cut_height= before it; left out</source>
        <translation>[cut] の行には start=、end=、on=、off=、pierce_height=、cut_height= のいずれかが必要です。この行は使いません</translation>
    </message>
    <message>
        <source>unknown key %1 in [cut] (start, end, on, off, pierce_height or cut_height); left out</source>
        <translation>[cut] の不明なキー %1 です (start、end、on、off、pierce_height、cut_height)。この行は使いません</translation>
    </message>
    <message>
        <source>{%1} has a value only in pierce_height= and cut_height=; left out</source>
        <translation>{%1} は pierce_height= と cut_height= の行でだけ値を持ちます。この行は使いません</translation>
    </message>
    <message>
        <source>the post %1 writes neither {header} nor {note}: its program does not say that the part&apos;s outline is left to the contour tools</source>
        <translation>ポスト %1 には {header} も {note} もありません: 部品の外形は輪郭加工に任せることをプログラムに書きません</translation>
    </message>
    <message>
        <source>%1: no closed outline: the part needs one (a closed polyline, a circle, an ellipse, a spline, or lines and arcs joined end to end), on the layer OUTLINE or CUT or the largest one</source>
        <translation>%1: 閉じた外形がありません: 部品には閉じた外形 (閉じたポリライン、円、楕円、スプライン、または端と端をつないだ線と円弧。OUTLINE か CUT 画層のもの、なければ最大のもの) が必要です</translation>
    </message>
    <message>
        <source>A sheet or a facade of another shape than the picture&apos;s (default: [OPTION] Fit, CropX, CropY):
  --fit MODE          crop: the picture covers it, the rest cut away; fit: the whole picture,
                      unpunched bands beside it; stretch: each side to the sheet&apos;s. Without,
                      the picture at the sheet&apos;s width, and what falls below it said
  --crop X,Y          with crop, where the sheet lies on the picture: 0 to 100 percent of the
                      room across and down, 0 at the left and top edges (default 50,50)
</source>
        <translation>画像と形の違うシートや外壁 (既定値: [OPTION] の Fit、CropX、CropY):
  --fit MODE          crop: 画像でおおい、はみ出しは切り捨てます。fit: 画像全体を収め、横の帯は
                      打ち抜きません。stretch: 縦横それぞれシートに合わせます。指定がなければ
                      画像をシートの幅に合わせ、下にはみ出す分を知らせます
  --crop X,Y          crop で、画像のどこにシートを置くか: 左右と上下の余裕の 0 から 100 %、
                      0 が左端と上端 (既定値 50,50)
</translation>
    </message>
    <message>
        <source>--fit needs crop, fit or stretch: %1</source>
        <translation>--fit には crop、fit、stretch のどれかが必要です: %1</translation>
    </message>
    <message>
        <source>--crop needs X,Y, each 0 to 100: %1</source>
        <translation>--crop には X,Y (それぞれ 0 から 100) が必要です: %1</translation>
    </message>
    <message>
        <source>the picture, laid over the facade&apos;s width, reaches %1 mm below its bottom edge: %2 % of the picture is not punched (--fit crop, fit or stretch lays it on the facade)</source>
        <translation>外壁の幅に合わせた画像が下端から %1 mm はみ出し、画像の %2 % は打ち抜かれません (--fit crop、fit、stretch で外壁に収めます)</translation>
    </message>
    <message>
        <source>the picture, laid over the part&apos;s face at its width, reaches %1 mm below its bottom edge: %2 % of the picture is not punched (--fit crop, fit or stretch lays it on the face)</source>
        <translation>部品の面の幅に合わせた画像が下端から %1 mm はみ出し、画像の %2 % は打ち抜かれません (--fit crop、fit、stretch で面に収めます)</translation>
    </message>
    <message>
        <source>the picture, laid over the sheet&apos;s width, reaches %1 mm below its bottom edge: %2 % of the picture is not punched (--fit crop, fit or stretch lays it on the sheet)</source>
        <translation>シートの幅に合わせた画像が下端から %1 mm はみ出し、画像の %2 % は打ち抜かれません (--fit crop、fit、stretch でシートに収めます)</translation>
    </message>
    <message>
        <source>Fixing holes %1 mm in from the drawn outline come closer than %2 mm to its bend at X%3 Y%4</source>
        <translation>図面の外形から %1 mm 内側の固定穴が X%3 Y%4 の曲げに %2 mm より近づきます</translation>
    </message>
    <message>
        <source>No straight edge of the drawn outline has room for fixing holes %1 mm in from it</source>
        <translation>図面の外形に %1 mm 内側へ固定穴を並べられる直線の辺がありません</translation>
    </message>
    <message>
        <source>a post does not frame the cutting programs of a facade&apos;s panels yet: leave out the post or the panels</source>
        <translation>ポストはまだファサードのパネルの切断プログラムを書けません: ポストかパネルの指定を外してください</translation>
    </message>
    <message>
        <source>%1: no such profile in the materials folder</source>
        <translation>%1: materials フォルダにそのプロファイルはありません</translation>
    </message>
    <message>
        <source>Facade as a whole</source>
        <translation>外壁全体</translation>
    </message>
    <message>
        <source>a quote that is not closed</source>
        <translation>閉じていない引用符</translation>
    </message>
    <message>
        <source>%1: the schedule is empty: it needs a header line naming the columns row, column, face_width and face_height</source>
        <translation>%1: 一覧表が空です: 列 row、column、face_width、face_height を名付ける見出しの行が必要です</translation>
    </message>
    <message>
        <source>the column %1 is named twice</source>
        <translation>列 %1 が二度あります</translation>
    </message>
    <message>
        <source>the header names no column %1 (it needs row, column, face_width and face_height)</source>
        <translation>見出しに列 %1 がありません (row、column、face_width、face_height が必要です)</translation>
    </message>
    <message>
        <source>no value in the column %1</source>
        <translation>列 %1 に値がありません</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; is not a whole number from 1 to %3</source>
        <translation>%1 の「%2」は 1 から %3 までの整数ではありません</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; is not a length from 0.01 to %3 mm</source>
        <translation>%1 の「%2」は 0.01 から %3 mm までの長さではありません</translation>
    </message>
    <message>
        <source>the panel R%1C%2 is given again (first at line %3)</source>
        <translation>パネル R%1C%2 がもう一度あります (最初は %3 行目)</translation>
    </message>
    <message>
        <source>more than %1 panels</source>
        <translation>パネルが %1 枚を超えます</translation>
    </message>
    <message>
        <source>%1: the schedule gives no panel</source>
        <translation>%1: 一覧表にパネルがありません</translation>
    </message>
    <message>
        <source>%1: the schedule is larger than %2 MB</source>
        <translation>%1: 一覧表が %2 MB より大きいです</translation>
    </message>
    <message>
        <source>%1, line %2: the panel R%3C%4 lies beyond the facade of %5 x %6 panels</source>
        <translation>%1、%2 行目: パネル R%3C%4 は %5 x %6 枚の外壁の外にあります</translation>
    </message>
    <message>
        <source>%1: the panel R%2C%3 of the facade is not in the schedule</source>
        <translation>%1: 外壁のパネル R%2C%3 が一覧表にありません</translation>
    </message>
    <message>
        <source>a schedule gives the faces of a form&apos;s panels, a drawn part&apos;s are its drawing&apos;s: leave out the schedule or the drawing</source>
        <translation>一覧表は形状の部品のパネルの面を与えます。図面の部品の面は図面のとおりです: 一覧表か図面を外してください</translation>
    </message>
    <message>
        <source>a schedule gives the face of each panel of a facade: give the panels (--panels CxR)</source>
        <translation>一覧表は外壁の各パネルの面を与えます: パネルを指定してください (--panels CxR)</translation>
    </message>
    <message>
        <source>%1, line %2: the panel R%3C%4: %5</source>
        <translation>%1、%2 行目: パネル R%3C%4: %5</translation>
    </message>
</context>
</TS>
