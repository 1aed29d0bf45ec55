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
    <name>InputQuery</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>LeftOut</name>
    <message>
        <source>プレスが届かない穴: %1 個</source>
        <translation>Out of the press&apos;s reach: %1 holes</translation>
    </message>
    <message>
        <source>クランプにかかる穴: %1 個</source>
        <translation>Under the press&apos;s clamps: %1 holes</translation>
    </message>
    <message>
        <source>シートの端にかかる穴: %1 個</source>
        <translation>Crossing the sheet&apos;s edge: %1 holes</translation>
    </message>
    <message>
        <source>材料の規則・プレスの能力を超える穴: %1 個</source>
        <translation>Against the material&apos;s rules or the press&apos;s tonnage: %1 holes</translation>
    </message>
    <message>
        <source>禁止領域にかかる穴: %1 個</source>
        <translation>Too near a keep-out zone: %1 holes</translation>
    </message>
    <message>
        <source>固定穴に近い穴: %1 個</source>
        <translation>Too near a fixing hole: %1 holes</translation>
    </message>
    <message>
        <source>余白にかかる穴: %1 個</source>
        <translation>Within the margin: %1 holes</translation>
    </message>
    <message>
        <source>抜けない穴があるため、厳密チェックにより書きません。</source>
        <translation>Holes would be left out: the strict check writes nothing.</translation>
    </message>
    <message>
        <source>プレスが届かない穴があるため書きません。届く穴だけ書くには、オプションの「届く穴だけ書く」をオンにしてください。</source>
        <translation>The press cannot reach every hole: nothing is written. To write the holes it reaches, turn on “Write what it reaches” in the options.</translation>
    </message>
    <message>
        <source>次の穴は抜きません。</source>
        <translation>These holes are left out.</translation>
    </message>
    <message>
        <source>抜かなかった穴はありません。</source>
        <translation>No hole was left out.</translation>
    </message>
    <message>
        <source>抜かなかった穴:</source>
        <translation>Left out:</translation>
    </message>
</context>
<context>
    <name>OpenJobDialog</name>
    <message>
        <source>ジョブ (*.ombrelo) (*.ombrelo)</source>
        <translation>Jobs (*.ombrelo) (*.ombrelo)</translation>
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
    <name>OpenScheduleDialog</name>
    <message>
        <source>寸法表 (*.csv) (*.csv)</source>
        <translation>Schedules (*.csv) (*.csv)</translation>
    </message>
    <message>
        <source>すべてのファイル (*) (*)</source>
        <translation>All files (*) (*)</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>詳細(&amp;D) &gt;&gt;</source>
        <translation>More(&amp;D) &gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt; 詳細(&amp;D)</source>
        <translation>&lt;&lt; Less(&amp;D)</translation>
    </message>
    <message>
        <source>透過光で見る</source>
        <translation>Backlit</translation>
    </message>
    <message>
        <source>板を光にかざしたときの見え方（穴が明るく）</source>
        <translation>The sheet as it looks against the light (holes bright)</translation>
    </message>
    <message>
        <source>ホイールで拡大縮小、ドラッグで移動、ダブルクリックで全体</source>
        <translation>Wheel: zoom, drag: move, double-click: whole sheet</translation>
    </message>
    <message>
        <source>計算中…</source>
        <translation>Computing…</translation>
    </message>
    <message>
        <source>画像がありません</source>
        <translation>No picture</translation>
    </message>
    <message>
        <source>表示できません</source>
        <translation>Cannot show</translation>
    </message>
    <message>
        <source>X%1 Y%2  %3  %4</source>
        <translation>X%1 Y%2  %3  %4</translation>
    </message>
    <message>
        <source>仕上がり</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>ダイ</source>
        <translation>Die</translation>
    </message>
    <message>
        <source>指令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>寸法</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>穴数</source>
        <translation>Holes</translation>
    </message>
    <message>
        <source>割合</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>打数</source>
        <translation>Hits</translation>
    </message>
    <message>
        <source>開口率</source>
        <translation>Open area</translation>
    </message>
    <message>
        <source>穴数/m²</source>
        <translation>Holes/m²</translation>
    </message>
    <message>
        <source>移動距離</source>
        <translation>Travel</translation>
    </message>
    <message>
        <source>加工時間（目安）</source>
        <translation>Time (estimate)</translation>
    </message>
    <message>
        <source>%1（寸法不明のダイを除く）</source>
        <translation>%1 (dies of unknown size left out)</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 m</translation>
    </message>
    <message>
        <source>丸 %1</source>
        <translation>round %1</translation>
    </message>
    <message>
        <source>角 %1</source>
        <translation>square %1</translation>
    </message>
    <message>
        <source>長角 %1×%2</source>
        <translation>rect. %1×%2</translation>
    </message>
    <message>
        <source>長円 %1×%2</source>
        <translation>obround %1×%2</translation>
    </message>
    <message>
        <source>不明</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>ブリッジ不足 %1（%2か所）</source>
        <translation>Thin web %1 (%2 places)</translation>
    </message>
    <message>
        <source>穴が重なる %1（%2か所）</source>
        <translation>Holes overlap %1 (%2 places)</translation>
    </message>
    <message>
        <source>板端にかかる %1（%2か所）</source>
        <translation>Past the edge %1 (%2 places)</translation>
    </message>
    <message>
        <source>最小穴径未満 %1（%2個）</source>
        <translation>Below the minimum hole %1 (%2 holes)</translation>
    </message>
    <message>
        <source>打数が最大打数を超える（%1打）</source>
        <translation>More hits than the maximum (%1 hits)</translation>
    </message>
    <message>
        <source>設定 %1</source>
        <translation>Setting %1</translation>
    </message>
    <message>
        <source>加工</source>
        <translation>Punching</translation>
    </message>
    <message>
        <source>画像</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>打ち抜き順</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>行ごと</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>往復</source>
        <translation>Serpentine</translation>
    </message>
    <message>
        <source>近い順</source>
        <translation>Nearest</translation>
    </message>
    <message>
        <source>余白</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>板端からこの距離には穴をあけない（0 で無し）</source>
        <translation>No hole closer than this to a sheet edge (0: none)</translation>
    </message>
    <message>
        <source>最小ブリッジ</source>
        <translation>Min. web</translation>
    </message>
    <message>
        <source>穴と穴の間に残す板の幅、これより狭いと警告</source>
        <translation>Sheet left between holes; narrower webs are warned about</translation>
    </message>
    <message>
        <source>最小穴径</source>
        <translation>Min. hole</translation>
    </message>
    <message>
        <source>これより小さいダイは警告</source>
        <translation>Smaller dies are warned about</translation>
    </message>
    <message>
        <source>毎分打数</source>
        <translation>Hits/min</translation>
    </message>
    <message>
        <source>プレスの打ち抜き速度（加工時間の目安に使う）</source>
        <translation>The press&apos;s hit rate (for the time estimate)</translation>
    </message>
    <message>
        <source>軸速度</source>
        <translation>Axis speed</translation>
    </message>
    <message>
        <source>X・Y 軸の送り速度（加工時間の目安に使う）</source>
        <translation>Feed rate of the X and Y axes (for the time estimate)</translation>
    </message>
    <message>
        <source>ダイ交換</source>
        <translation>Die change</translation>
    </message>
    <message>
        <source>使うダイ 1 本ごとの交換時間（加工時間の目安に使う）</source>
        <translation>Change time for each die used (for the time estimate)</translation>
    </message>
    <message>
        <source>最大打数</source>
        <translation>Max. hits</translation>
    </message>
    <message>
        <source>これより打数が多いと警告（NC の容量）</source>
        <translation>More hits are warned about (the control&apos;s capacity)</translation>
    </message>
    <message>
        <source>白黒反転</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>画像の明暗を反転する</source>
        <translation>The picture&apos;s negative</translation>
    </message>
    <message>
        <source>明るさ</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>灰色の値に白の百分率で加える</source>
        <translation>Added to the gray level, in percent of white</translation>
    </message>
    <message>
        <source>コントラスト</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>中間の灰色から明暗を広げる（正）・縮める（負）</source>
        <translation>Spreads the grays from mid-gray (positive) or draws them in (negative)</translation>
    </message>
    <message>
        <source>ガンマ</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>1 より大きいと中間調が明るく、小さいと暗く</source>
        <translation>Above 1 lightens the middle tones, below 1 darkens them</translation>
    </message>
    <message>
        <source>濃さの取り方</source>
        <translation>Sampling</translation>
    </message>
    <message>
        <source>穴の中心</source>
        <translation>Hole centre</translation>
    </message>
    <message>
        <source>範囲の平均</source>
        <translation>Cell mean</translation>
    </message>
    <message>
        <source>穴の中心の画素か、穴 1 つ分の範囲の平均か</source>
        <translation>The pixel under the hole&apos;s centre, or the mean of its cell</translation>
    </message>
    <message>
        <source>誤差拡散</source>
        <translation>Error diffusion</translation>
    </message>
    <message>
        <source>選べなかった濃さを隣の穴へ回す</source>
        <translation>Passes the darkness no die could give on to the next holes</translation>
    </message>
    <message>
        <source>穴の面積で階調</source>
        <translation>Tone by area</translation>
    </message>
    <message>
        <source>濃さに開口率が最も近いダイを選ぶ（全ダイの寸法が必要）</source>
        <translation>Picks the die whose open area is nearest the darkness (needs every die&apos;s size)</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>打/分</source>
        <translation>/min</translation>
    </message>
    <message>
        <source>m/分</source>
        <translation>m/min</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>打</source>
        <translation>hits</translation>
    </message>
    <message>
        <source>%1
範囲 %2 〜 %3 %4</source>
        <translation>%1
Range %2 to %3 %4</translation>
    </message>
    <message>
        <source>%1
範囲 %2 〜 %3 %4（整数）</source>
        <translation>%1
Range %2 to %3 %4 (whole numbers)</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>この値は使えません（範囲 %1 〜 %2）</source>
        <translation>This value cannot be used (range %1 to %2)</translation>
    </message>
    <message>
        <source>%1の値が間違っています</source>
        <translation>The value of %1 is wrong</translation>
    </message>
    <message>
        <source>表示言語 / Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>次回から</source>
        <translation>next start</translation>
    </message>
    <message>
        <source>画面の言語。次にプログラムを起動したときから変わる</source>
        <translation>The windows&apos; language; it changes at the program&apos;s next start</translation>
    </message>
    <message>
        <source>最短</source>
        <translation>Shortest</translation>
    </message>
    <message>
        <source>分散</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>ダイごとの穴を打つ順：行ごとに左から、行ごとに往復、近い穴から、最短の経路、隣の穴を続けて打たない（密な板の歪みを防ぐ）</source>
        <translation>How each die&apos;s holes follow each other: rows from the left, rows back and forth, the nearest hole next, the shortest path, or never a hole right after its neighbour (keeps dense sheets flat)</translation>
    </message>
    <message>
        <source>機械</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%1（読めません）</source>
        <translation>%1 (cannot be read)</translation>
    </message>
    <message>
        <source>プレス機械のプロファイル（machines フォルダ）。クランプに当たる穴と届かない穴は抜かず、時間はその機械で見積もる</source>
        <translation>The press&apos;s profile (machines folder): holes on its clamps or out of its reach are left out, and the time is estimated for it</translation>
    </message>
    <message>
        <source>機械: %1&#x3000;ゾーン %2</source>
        <translation>Machine: %1, zones at %2</translation>
    </message>
    <message>
        <source>%1 mm</source>
        <translation>%1 mm</translation>
    </message>
    <message>
        <source>隣の直後に打つ穴</source>
        <translation>After a neighbour</translation>
    </message>
    <message>
        <source>ポスト</source>
        <translation>Post</translation>
    </message>
    <message>
        <source>なし（start.nct / stop.nct）</source>
        <translation>None (start.nct / stop.nct)</translation>
    </message>
    <message>
        <source>NC 装置に合わせた書式（posts フォルダの .post）。なしは start.nct と stop.nct で挟む従来の形</source>
        <translation>The format of the NC control (a .post in the posts folder). None: the classic program framed by start.nct and stop.nct</translation>
    </message>
    <message>
        <source>板厚</source>
        <translation>Thickness</translation>
    </message>
    <message>
        <source>ポストがヘッダーに書く板厚（0 で未指定）</source>
        <translation>The sheet thickness the post writes in the header (0: not given)</translation>
    </message>
    <message>
        <source>材質</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>ポストがヘッダーに書く材質（64 バイトまで）</source>
        <translation>The material the post writes in the header (up to 64 bytes)</translation>
    </message>
    <message>
        <source>プログラム番号</source>
        <translation>Program no.</translation>
    </message>
    <message>
        <source>ポストがヘッダーに書くプログラム番号</source>
        <translation>The program number the post writes in the header</translation>
    </message>
    <message>
        <source>出力</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>パネル</source>
        <translation>Panels</translation>
    </message>
    <message>
        <source>パネル割り</source>
        <translation>Panels</translation>
    </message>
    <message>
        <source>列×行</source>
        <translation>cols × rows</translation>
    </message>
    <message>
        <source>1 枚の画像を 列×行 のパネルに割り付ける（例 3x2、1x1 で 1 枚）。幅と縦はパネル 1 枚の寸法</source>
        <translation>Lay one picture over columns × rows panels (e.g. 3x2; 1x1 is one sheet). The width and height are one panel&apos;s</translation>
    </message>
    <message>
        <source>列x行 の形で、それぞれ %1 まで、合わせて %2 枚まで</source>
        <translation>COLUMNSxROWS, each up to %1, at most %2 panels in all</translation>
    </message>
    <message>
        <source>目地</source>
        <translation>Joint</translation>
    </message>
    <message>
        <source>隣り合うパネルの間のすき間</source>
        <translation>The gap between neighbouring panels</translation>
    </message>
    <message>
        <source>取付穴</source>
        <translation>Fixing holes</translation>
    </message>
    <message>
        <source>パネルの縁に沿って抜く取付穴のダイ（例 D9.0=T20）。空欄で無し</source>
        <translation>The die of the fixing holes punched along each panel&apos;s edges (e.g. D9.0=T20); empty for none</translation>
    </message>
    <message>
        <source>取付穴の縁距離</source>
        <translation>Fixing inset</translation>
    </message>
    <message>
        <source>板端から取付穴の中心まで</source>
        <translation>From the sheet&apos;s edge to the fixing holes&apos; centres</translation>
    </message>
    <message>
        <source>取付穴の最大間隔</source>
        <translation>Fixing spacing</translation>
    </message>
    <message>
        <source>四隅に打ち、その間をこの間隔以下で等分する</source>
        <translation>One in each corner, then evenly between, at most this far apart</translation>
    </message>
    <message>
        <source>取付穴の逃げ</source>
        <translation>Fixing clear</translation>
    </message>
    <message>
        <source>取付穴の輪郭からこの距離には穴をあけない</source>
        <translation>No hole comes closer than this to a fixing hole&apos;s outline</translation>
    </message>
    <message>
        <source>禁止区域の逃げ</source>
        <translation>Keep-out clear</translation>
    </message>
    <message>
        <source>禁止区域からこの距離には穴をあけない</source>
        <translation>No hole comes closer than this to a keep-out zone</translation>
    </message>
    <message>
        <source>穴あけ禁止区域</source>
        <translation>Keep-out zones</translation>
    </message>
    <message>
        <source>穴をあけない区域、1 行に 1 つ（mm、全体の左下から）：rect X Y 幅 高さ / circle X Y 半径 / polygon X1 Y1 X2 Y2 X3 Y3 …</source>
        <translation>Areas left solid, one a line (mm from the façade&apos;s bottom-left corner): rect X Y W H / circle X Y R / polygon X1 Y1 X2 Y2 X3 Y3 …</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>編集</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>禁止区域の追加</source>
        <translation>Add keep-out zone</translation>
    </message>
    <message>
        <source>禁止区域の編集</source>
        <translation>Edit keep-out zone</translation>
    </message>
    <message>
        <source>rect X Y 幅 高さ / circle X Y 半径 / polygon X1 Y1 …</source>
        <translation>rect X Y W H / circle X Y R / polygon X1 Y1 …</translation>
    </message>
    <message>
        <source>禁止区域を選んで下さい</source>
        <translation>Please select a keep-out zone</translation>
    </message>
    <message>
        <source>禁止区域「%1」は使えません：%2</source>
        <translation>The keep-out zone &quot;%1&quot; cannot be used: %2</translation>
    </message>
    <message>
        <source>区域が書かれていません</source>
        <translation>no zone is given</translation>
    </message>
    <message>
        <source>「%1」は形の名前ではありません（rect、circle、polygon）</source>
        <translation>&quot;%1&quot; is no shape (rect, circle, polygon)</translation>
    </message>
    <message>
        <source>rect には X Y 幅 高さ の 4 つの数が要ります（%1 個あります）</source>
        <translation>rect needs four numbers, X Y W H (it has %1)</translation>
    </message>
    <message>
        <source>circle には X Y 半径 の 3 つの数が要ります（%1 個あります）</source>
        <translation>circle needs three numbers, X Y R (it has %1)</translation>
    </message>
    <message>
        <source>polygon には 3 つ以上の角の X Y が要ります（%1 個あります）</source>
        <translation>polygon needs X Y of three corners or more (it has %1 numbers)</translation>
    </message>
    <message>
        <source>polygon の数が X Y の組になっていません（%1 個あります）</source>
        <translation>polygon&apos;s numbers are not X Y pairs (it has %1)</translation>
    </message>
    <message>
        <source>「%1」は数ではありません（小数点は .）</source>
        <translation>&quot;%1&quot; is no number (the decimal point is .)</translation>
    </message>
    <message>
        <source>「%1」が大きすぎます</source>
        <translation>&quot;%1&quot; is too large</translation>
    </message>
    <message>
        <source>幅・高さ・半径は 0 より大きく（「%1」）</source>
        <translation>a width, height or radius must be more than 0 (&quot;%1&quot;)</translation>
    </message>
    <message>
        <source>部品</source>
        <translation>Part</translation>
    </message>
    <message>
        <source>形</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>シートを部品の展開形にする：平板、上折り、両側折り、カセット（四辺折り）。幅と縦は仕上がりの面</source>
        <translation>Make the sheet a part&apos;s flat pattern: flat, top fold, side returns, cassette (four folds). Width and height are the finished face</translation>
    </message>
    <message>
        <source>平板</source>
        <translation>Flat</translation>
    </message>
    <message>
        <source>上折り</source>
        <translation>Top fold</translation>
    </message>
    <message>
        <source>両側折り</source>
        <translation>Side returns</translation>
    </message>
    <message>
        <source>カセット</source>
        <translation>Cassette</translation>
    </message>
    <message>
        <source>フランジ</source>
        <translation>Flange</translation>
    </message>
    <message>
        <source>折る辺のフランジの深さ（外寸）</source>
        <translation>Depth of each folded side&apos;s flange (outside)</translation>
    </message>
    <message>
        <source>曲げ半径</source>
        <translation>Bend radius</translation>
    </message>
    <message>
        <source>曲げの内側の半径 R</source>
        <translation>Inside radius R of the bend</translation>
    </message>
    <message>
        <source>曲げ角度</source>
        <translation>Bend angle</translation>
    </message>
    <message>
        <source>フランジを曲げる角度</source>
        <translation>The angle the flange is bent through</translation>
    </message>
    <message>
        <source>度</source>
        <translation>°</translation>
    </message>
    <message>
        <source>K係数</source>
        <translation>K-factor</translation>
    </message>
    <message>
        <source>中立線の位置（板厚に対する割合）。板厚は出力の板厚、空欄で 1 mm</source>
        <translation>Where the neutral line lies, as a share of the thickness. The thickness is the output&apos;s, 1 mm when empty</translation>
    </message>
    <message>
        <source>角の逃げ</source>
        <translation>Corner relief</translation>
    </message>
    <message>
        <source>二つの曲げが出会う角の逃げ穴</source>
        <translation>The relief where two bends meet at a corner</translation>
    </message>
    <message>
        <source>角穴</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>丸穴</source>
        <translation>Round</translation>
    </message>
    <message>
        <source>逃げの寸法</source>
        <translation>Relief size</translation>
    </message>
    <message>
        <source>角穴の一辺、丸穴の直径</source>
        <translation>The square&apos;s side, the circle&apos;s diameter</translation>
    </message>
    <message>
        <source>取付穴はパネルの取付穴をフランジに並べます</source>
        <translation>Mounting holes: the panels&apos; fixing holes, laid along the flanges</translation>
    </message>
    <message>
        <source>寸法表</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>パネルごとの仕上がり寸法の CSV（row,column,face_width,face_height）。空欄ですべて同じ寸法</source>
        <translation>Each panel&apos;s finished face, a CSV file (row,column,face_width,face_height). Empty: one face for all</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>クラス %1</source>
        <translation>class %1</translation>
    </message>
    <message>
        <source>クラスなし</source>
        <translation>not classified</translation>
    </message>
    <message>
        <source>吸音（空気層 %1 mm）
NRC %2&#x3000;αw %3&#x3000;%4</source>
        <translation>Sound (%1 mm of air)
NRC %2, αw %3, %4</translation>
    </message>
    <message>
        <source>切断</source>
        <translation>Cutting</translation>
    </message>
    <message>
        <source>ＤＸＦ出力の G-code を書く切断機</source>
        <translation>The machine the G-code of DXF output is written for</translation>
    </message>
    <message>
        <source>レーザー</source>
        <translation>Laser</translation>
    </message>
    <message>
        <source>プラズマ</source>
        <translation>Plasma</translation>
    </message>
    <message>
        <source>ルーター</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>カーフ</source>
        <translation>Kerf</translation>
    </message>
    <message>
        <source>切断の幅。穴の輪郭からその半分だけ内側を切る</source>
        <translation>The width of the cut; each hole is cut half of it inside its outline</translation>
    </message>
    <message>
        <source>送り</source>
        <translation>Feed</translation>
    </message>
    <message>
        <source>切断の速さ</source>
        <translation>The cutting speed</translation>
    </message>
    <message>
        <source>ピアス時間</source>
        <translation>Pierce time</translation>
    </message>
    <message>
        <source>穴ごとに切り始める前の待ち時間（レーザー、プラズマ）</source>
        <translation>The wait before each hole&apos;s cut starts (laser, plasma)</translation>
    </message>
    <message>
        <source>mm/分</source>
        <translation>mm/min</translation>
    </message>
    <message>
        <source>届く穴だけ書く</source>
        <translation>Write what it reaches</translation>
    </message>
    <message>
        <source>プレス機械が届かない穴があっても、届く穴だけのプログラムを書く（抜かない穴の数は知らせる）</source>
        <translation>When the press cannot reach every hole, write a program of those it reaches (the holes left out are counted)</translation>
    </message>
    <message>
        <source>離れて見る</source>
        <translation>From</translation>
    </message>
    <message>
        <source>この距離から目に見えるように描き、似ている度を出す（0 で実寸）</source>
        <translation>Draws the sheet as the eye sees it from this distance and tells the likeness (0: to scale)</translation>
    </message>
    <message>
        <source>実寸</source>
        <translation>to scale</translation>
    </message>
    <message>
        <source>昼と夜</source>
        <translation>Day and night</translation>
    </message>
    <message>
        <source>表からの光と透過光を並べて見る</source>
        <translation>Front-lit and backlit side by side</translation>
    </message>
    <message>
        <source>最適化</source>
        <translation>Tune</translation>
    </message>
    <message>
        <source>この距離で最も似るピッチ、配列、ダイの割り当てを探す</source>
        <translation>Looks for the pitch, layout and mapping of the dies most alike from this distance</translation>
    </message>
    <message>
        <source>最適化の候補</source>
        <translation>Tuning candidates</translation>
    </message>
    <message>
        <source>%1 m から: 規則内の候補 %2、外した候補 %3</source>
        <translation>From %1 m: %2 candidates within the rules, %3 refused</translation>
    </message>
    <message>
        <source>規則を守る候補がありません</source>
        <translation>No candidate keeps to the rules</translation>
    </message>
    <message>
        <source>材料の規則には板厚（[OPTION] Thickness）が要ります</source>
        <translation>The material&apos;s rules need the sheet&apos;s thickness ([OPTION] Thickness)</translation>
    </message>
    <message>
        <source>最適化にはすべてのダイの寸法が要ります</source>
        <translation>Tuning needs the size of every die.</translation>
    </message>
    <message>
        <source>最良を使う</source>
        <translation>Use the best</translation>
    </message>
    <message>
        <source>ピッチ,配列,割り当て,似ている度,打数,秒</source>
        <translation>Pitch,Layout,Mapping,Likeness,Hits,Seconds</translation>
    </message>
    <message>
        <source>%1 m から: 似ている度 %2、ピッチは %3 m、細部は %4 m より遠くで溶け合う</source>
        <translation>From %1 m: likeness %2; the pitch fuses beyond %3 m, the detail beyond %4 m</translation>
    </message>
    <message>
        <source>絵の合わせ方</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>巾に合わせる</source>
        <translation>To the width</translation>
    </message>
    <message>
        <source>切り抜く</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>全体を収める</source>
        <translation>Fit whole</translation>
    </message>
    <message>
        <source>引き伸ばす</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>シートの形が絵と違うとき: 巾に合わせる（はみ出しは打ち抜かない）、切り抜く、全体を収める（余白は打ち抜かない）、引き伸ばす</source>
        <translation>On a sheet of another shape than the picture&apos;s: to the width (what falls off is not punched), crop, fit whole (the bands beside it unpunched) or stretch</translation>
    </message>
    <message>
        <source>絵の下 %1 mm（絵の %2%）が%3からはみ出し、打ち抜かれません</source>
        <translation>The lowest %1 mm of the picture (%2% of it) fall off the %3 and are not punched</translation>
    </message>
    <message>
        <source>%1の下 %2 mm には絵がありません</source>
        <translation>The lowest %2 mm of the %1 have no picture</translation>
    </message>
    <message>
        <source>シート</source>
        <translation>sheet</translation>
    </message>
    <message>
        <source>パネル全体</source>
        <translation>facade</translation>
    </message>
    <message>
        <source>部品の面</source>
        <translation>part&apos;s face</translation>
    </message>
    <message>
        <source>絵と%1の形が違います</source>
        <translation>The picture and the %1 differ in shape</translation>
    </message>
    <message>
        <source>枠をドラッグするか矢印キーで動かして、切り抜く所を決める</source>
        <translation>Drag the frame, or move it with the arrow keys, to choose the part that is punched</translation>
    </message>
    <message>
        <source>最短順を計算中…（近い順の経路を表示）</source>
        <translation>Computing the shortest order… (showing the nearest path)</translation>
    </message>
    <message>
        <source>材料</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>材料のプロファイル（materials フォルダ）。板厚とあわせて、穴・桟・縁の規則と開口率を確かめ、打ち抜き力を出す</source>
        <translation>The material&apos;s profile (the materials folder). With the thickness, the holes, webs and edges are checked against its rules, the open area against its limit, and each die&apos;s punch force is given</translation>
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
    <name>YesNoCancel</name>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ombrelo::PanelRunDialog</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>パネルを割り付けています…</source>
        <translation>Laying out the panels…</translation>
    </message>
    <message>
        <source>パネルのファイルを書き込んでいます（%1/%2）</source>
        <translation>Writing the panels&apos; files (%1/%2)</translation>
    </message>
    <message>
        <source>キャンセルしています…</source>
        <translation>Cancelling…</translation>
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
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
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
    <message>
        <source>DXF（段階の円）</source>
        <translation>DXF (circles by level)</translation>
    </message>
    <message>
        <source>DXF（ダイの形・レイヤー）</source>
        <translation>DXF (die outlines, layers)</translation>
    </message>
    <message>
        <source>G-code（レーザー）</source>
        <translation>G-code (laser)</translation>
    </message>
    <message>
        <source>G-codeファイルを作成しました</source>
        <translation>The G-code file has been created</translation>
    </message>
    <message>
        <source>SVGファイルを作成しました</source>
        <translation>The SVG file has been created</translation>
    </message>
    <message>
        <source>パンチファイルを%1個に分けて作成しました</source>
        <translation>The punch file has been created in %1 parts</translation>
    </message>
    <message>
        <source>パネル%1枚分のパンチファイルを作成しました（配置表とあわせて%2ファイル）</source>
        <translation>The punch files of %1 panels have been created (%2 files with the layout)</translation>
    </message>
    <message>
        <source>パネル%1枚分のG-codeファイルを作成しました（配置表とあわせて%2ファイル）</source>
        <translation>The G-code files of %1 panels have been created (%2 files with the layout)</translation>
    </message>
    <message>
        <source>パネル%1枚分のSVGファイルを作成しました（配置表とあわせて%2ファイル）</source>
        <translation>The SVG files of %1 panels have been created (%2 files with the layout)</translation>
    </message>
    <message>
        <source>パネル%1枚分のDXFファイルを作成しました（配置表とあわせて%2ファイル）</source>
        <translation>The DXF files of %1 panels have been created (%2 files with the layout)</translation>
    </message>
    <message>
        <source>G-code（プラズマ）</source>
        <translation>G-code (plasma)</translation>
    </message>
    <message>
        <source>G-code（ルーター）</source>
        <translation>G-code (router)</translation>
    </message>
    <message>
        <source>ジョブを開く(&amp;J)...</source>
        <translation>Open &amp;job...</translation>
    </message>
    <message>
        <source>保存したジョブを開きます</source>
        <translation>Opens a saved job</translation>
    </message>
    <message>
        <source>ジョブを保存(&amp;S)</source>
        <translation>&amp;Save job</translation>
    </message>
    <message>
        <source>画像と条件、設定をジョブとして保存します</source>
        <translation>Saves the picture, the conditions and the settings as a job</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save job &amp;as...</translation>
    </message>
    <message>
        <source>ジョブを別の名前で保存します</source>
        <translation>Saves the job under another name</translation>
    </message>
    <message>
        <source>画像をジョブに含める(&amp;E)</source>
        <translation>&amp;Embed the picture in the job</translation>
    </message>
    <message>
        <source>保存するジョブに画像そのものを含めます</source>
        <translation>The job saved holds the picture itself</translation>
    </message>
    <message>
        <source>最近使ったファイル(&amp;R)</source>
        <translation>&amp;Recent files</translation>
    </message>
    <message>
        <source>ジョブ %1 の変更を保存しますか?</source>
        <translation>Save the changes of the job %1?</translation>
    </message>
    <message>
        <source>ジョブの画像が見つからないか、変更されています。画像を選んでください。
%1
SHA-256: %2</source>
        <translation>The job&apos;s picture is missing or has changed. Choose the picture.
%1
SHA-256: %2</translation>
    </message>
    <message>
        <source>選んだ画像はジョブの画像と異なります。
%1
ジョブ: SHA-256 %2
選択: SHA-256 %3</source>
        <translation>The picture chosen is not the job&apos;s.
%1
Job: SHA-256 %2
Chosen: SHA-256 %3</translation>
    </message>
    <message>
        <source>ジョブの写しを使います（ローカルのファイルと異なります）:
%1</source>
        <translation>The job&apos;s copies are used (the local files differ):
%1</translation>
    </message>
    <message>
        <source>新しいバージョンのジョブは上書きしません。名前を付けて保存してください</source>
        <translation>A job of a newer version is not written over: save it under another name</translation>
    </message>
    <message>
        <source>ツール(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>機械の編集(&amp;M)...</source>
        <translation>Edit &amp;machines...</translation>
    </message>
    <message>
        <source>machines フォルダのプレス機のプロファイルを作り、直します</source>
        <translation>Makes and mends the press profiles of the machines folder</translation>
    </message>
    <message>
        <source>ポストの編集(&amp;P)...</source>
        <translation>Edit &amp;posts...</translation>
    </message>
    <message>
        <source>posts フォルダのポストを作り、直します</source>
        <translation>Makes and mends the posts of the posts folder</translation>
    </message>
    <message>
        <source>段取りファイルの編集(&amp;F)...</source>
        <translation>Edit the set-up &amp;files...</translation>
    </message>
    <message>
        <source>start.nct と stop.nct を直します</source>
        <translation>Mends start.nct and stop.nct</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>画面に合わせる(&amp;F)</source>
        <translation>&amp;Fit to the view</translation>
    </message>
    <message>
        <source>大きな画像を表示領域に合わせて縮小します</source>
        <translation>Shrinks a large picture to fit the view</translation>
    </message>
    <message>
        <source>ファイルを作成しています…</source>
        <translation>Making the file…</translation>
    </message>
</context>
<context>
    <name>ombrelo::TProfileEditor</name>
    <message>
        <source>機械の編集</source>
        <translation>Machines</translation>
    </message>
    <message>
        <source>ポストの編集</source>
        <translation>Posts</translation>
    </message>
    <message>
        <source>段取りファイルの編集</source>
        <translation>Set-up files</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>届く範囲（青の破線）、クランプ（黒）とデッドゾーン（赤）</source>
        <translation>The reach (blue, dashed), the clamps (black) and their dead zones (red)</translation>
    </message>
    <message>
        <source>40 x 30 mm、ピッチ 10、ダイ 2 本の見本の板のプログラム</source>
        <translation>The program of a sample sheet: 40 x 30 mm, pitch 10, two dies</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>（新規）</source>
        <translation>(new)</translation>
    </message>
    <message>
        <source>シフト JIS（コードページ 932）で書けない文字があります。</source>
        <translation>The text holds characters that Shift JIS (code page 932) cannot hold.</translation>
    </message>
    <message>
        <source>%1 行（シフト JIS、改行 %2）</source>
        <translation>%1 lines (Shift JIS, line ends %2)</translation>
    </message>
    <message>
        <source>読めます。見本の板のプログラムを右に示します。</source>
        <translation>It reads. The program of a sample sheet is on the right.</translation>
    </message>
    <message>
        <source>読めます: %1（届く範囲 %2 x %3 mm、クランプ %4 個）</source>
        <translation>It reads: %1 (reach %2 x %3 mm, %4 clamps)</translation>
    </message>
    <message>
        <source>名前を入れてください（/ を含まず、. で始まらない名前）。</source>
        <translation>Give a name (without /, not starting with .).</translation>
    </message>
    <message>
        <source>保存しました: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>キーの説明(&amp;K)</source>
        <translation>&amp;Keys</translation>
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
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>数値として読めません</source>
        <translation>Does not read as a number</translation>
    </message>
    <message>
        <source>%1 が数値として読めません: %2</source>
        <translation>%1 does not read as a number: %2</translation>
    </message>
    <message>
        <source>編集(&amp;E)...</source>
        <translation>&amp;Edit...</translation>
    </message>
    <message>
        <source>上へ(&amp;U)</source>
        <translation>Move &amp;up</translation>
    </message>
    <message>
        <source>下へ(&amp;D)</source>
        <translation>Move &amp;down</translation>
    </message>
    <message>
        <source>複製(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>巾と縦を絵の縦横比で連動させます（クリックで個別に入力）</source>
        <translation>Width and height follow the picture&apos;s aspect ratio (click to type them apart)</translation>
    </message>
    <message>
        <source>巾と縦を個別に入力します（クリックで絵の縦横比に連動）</source>
        <translation>Width and height are typed apart (click to keep the picture&apos;s aspect ratio)</translation>
    </message>
</context>
</TS>
