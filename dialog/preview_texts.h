// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the preview panes, in one place and in one translation context ("Preview"), so
// an English translation can follow. Japanese source texts, short, in the style of the dialog.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace ombrelo::texts {

// The context of every text below.
inline constexpr char Context[] = "Preview";

// Looks a text up at the moment of the call and gives back the Japanese source when no translation
// is installed. QT_TRANSLATE_NOOP only marks a literal for extraction and leaves it as it is, so a
// constant reaches the window translated only by way of this function. The lookup goes by context
// and source text together: the "Preview" written in each macro must equal Context, and rewording
// a Japanese text drops its translation until the translation file follows.
inline QString Tr(const char* text) { return QCoreApplication::translate(Context, text); }

// The toggle beside OK.
inline constexpr const char* DetailClosed = QT_TRANSLATE_NOOP("Preview", "詳細(&D) >>");
// Keeps the same &D as the closed form, so that Alt+D works in both states; a translation needs
// one shared letter in the two.
inline constexpr const char* DetailOpen = QT_TRANSLATE_NOOP("Preview", "<< 詳細(&D)");

// The sheet view.
inline constexpr const char* Backlit = QT_TRANSLATE_NOOP("Preview", "透過光で見る");
// Says that the sheet is seen held up to the light, where the holes are the bright parts.
inline constexpr const char* BacklitTip = QT_TRANSLATE_NOOP("Preview", "板を光にかざしたときの見え方（穴が明るく）");
inline constexpr const char* ViewDistance = QT_TRANSLATE_NOOP("Preview", "離れて見る");
// The zero named here is the "to scale" state, with the same word 実寸 as ViewDistanceOff below;
// reword the two together.
inline constexpr const char* ViewDistanceTip = QT_TRANSLATE_NOOP("Preview", "この距離から目に見えるように描き、似ている度を出す（0 で実寸）");
inline constexpr const char* ViewDistanceOff = QT_TRANSLATE_NOOP("Preview", "実寸");
inline constexpr const char* DayAndNight = QT_TRANSLATE_NOOP("Preview", "昼と夜");
// Light from the front and light shining through, side by side.
inline constexpr const char* DayAndNightTip = QT_TRANSLATE_NOOP("Preview", "表からの光と透過光を並べて見る");
inline constexpr const char* Tune = QT_TRANSLATE_NOOP("Preview", "最適化");
// Names what the search varies: pitch, layout and the assignment of the dies, which are also what
// PreviewPane::TunedBest hands on.
inline constexpr const char* TuneTip = QT_TRANSLATE_NOOP("Preview", "この距離で最も似るピッチ、配列、ダイの割り当てを探す");
inline constexpr const char* TuneTitle = QT_TRANSLATE_NOOP("Preview", "最適化の候補");
// %1 the distance in metres, %2 the candidates within the rules, %3 those left out. With 5, 12 and
// 3 it reads: from 5 m, 12 candidates within the rules, 3 left out.
inline constexpr const char* TuneSummary = QT_TRANSLATE_NOOP("Preview", "%1 m から: 規則内の候補 %2、外した候補 %3");
inline constexpr const char* TuneNone = QT_TRANSLATE_NOOP("Preview", "規則を守る候補がありません");
// [OPTION] Thickness is the literal section and key of the settings, so it stays untranslated in
// every language.
inline constexpr const char* TuneNeedsThickness = QT_TRANSLATE_NOOP("Preview", "材料の規則には板厚（[OPTION] Thickness）が要ります");
// One die of unknown size is enough for this message, since it asks for the sizes of all dies.
inline constexpr const char* TuneNeedsSizes = QT_TRANSLATE_NOOP("Preview", "最適化にはすべてのダイの寸法が要ります");
inline constexpr const char* TuneApply = QT_TRANSLATE_NOOP("Preview", "最良を使う");
// Six headings in one text, parted by five plain commas: pitch, layout, assignment, likeness,
// hits, seconds. A translation keeps their number and order and puts no comma inside a heading, or
// the headings no longer match the columns.
inline constexpr const char* TuneColumns = QT_TRANSLATE_NOOP("Preview", "ピッチ,配列,割り当て,似ている度,打数,秒");
// %1 the viewing distance, %2 the likeness, %3 and %4 the distances in metres beyond which the
// pitch and the fine detail melt together. The unit is in the text, so the numbers go in bare.
inline constexpr const char* ViewScore = QT_TRANSLATE_NOOP("Preview", "%1 m から: 似ている度 %2、ピッチは %3 m、細部は %4 m より遠くで溶け合う");
// The wheel zooms, dragging moves the sheet and a double click shows the whole of it again.
inline constexpr const char* ViewTip = QT_TRANSLATE_NOOP("Preview", "ホイールで拡大縮小、ドラッグで移動、ダブルクリックで全体");
inline constexpr const char* Computing = QT_TRANSLATE_NOOP("Preview", "計算中…");
// Over the nearest path while the shortest order is being computed.
inline constexpr const char* NearestMeanwhile = QT_TRANSLATE_NOOP("Preview", "最短順を計算中…（近い順の経路を表示）");
// Distinct from CannotShow: here there is nothing to punch, there the sheet could not be shown.
inline constexpr const char* NoPicture = QT_TRANSLATE_NOOP("Preview", "画像がありません");
inline constexpr const char* CannotShow = QT_TRANSLATE_NOOP("Preview", "表示できません");
// X and Y as the punch data writes them, the die's description and its command.
inline constexpr const char* HoleLine = QT_TRANSLATE_NOOP("Preview", "X%1 Y%2  %3  %4");

// The report pane.
inline constexpr const char* ReportTitle = QT_TRANSLATE_NOOP("Preview", "仕上がり");
inline constexpr const char* ColumnDie = QT_TRANSLATE_NOOP("Preview", "ダイ");
inline constexpr const char* ColumnCommand = QT_TRANSLATE_NOOP("Preview", "指令");
inline constexpr const char* ColumnSize = QT_TRANSLATE_NOOP("Preview", "寸法");
inline constexpr const char* ColumnHoles = QT_TRANSLATE_NOOP("Preview", "穴数");
// The last of the five column headings; the rows after it are figures for the sheet as a whole.
inline constexpr const char* ColumnShare = QT_TRANSLATE_NOOP("Preview", "割合");
inline constexpr const char* Hits = QT_TRANSLATE_NOOP("Preview", "打数");
// The figure beside it is plain when every die's size is known, and wrapped in OpenAreaPartial
// when some are not.
inline constexpr const char* OpenArea = QT_TRANSLATE_NOOP("Preview", "開口率");
inline constexpr const char* HolesPerSquareMetre = QT_TRANSLATE_NOOP("Preview", "穴数/m²");
inline constexpr const char* Travel = QT_TRANSLATE_NOOP("Preview", "移動距離");
// The word in brackets marks the time as an estimate. The tips of HitsPerMinute, AxisSpeed and
// DieChange name those three as what goes into it.
inline constexpr const char* Time = QT_TRANSLATE_NOOP("Preview", "加工時間（目安）");
// Holes struck directly after their neighbour, which is what the order OrderSpread is there to
// avoid.
inline constexpr const char* NeighbourFollows = QT_TRANSLATE_NOOP("Preview", "隣の直後に打つ穴");
// %1 the open area already formatted; the bracket says that dies of unknown size are left out, so
// the true area is larger than the figure when such dies punch holes.
inline constexpr const char* OpenAreaPartial = QT_TRANSLATE_NOOP("Preview", "%1（寸法不明のダイを除く）");
// Takes metres, not the millimetres used for the sheet's dimensions.
inline constexpr const char* TravelValue = QT_TRANSLATE_NOOP("Preview", "%1 m");
// Round and square take one number, rectangle and obround two joined by ×: a 20 by 5 rectangle
// reads 長角 20×5.
inline constexpr const char* Round = QT_TRANSLATE_NOOP("Preview", "丸 %1");
inline constexpr const char* Square = QT_TRANSLATE_NOOP("Preview", "角 %1");
inline constexpr const char* Rectangle = QT_TRANSLATE_NOOP("Preview", "長角 %1×%2");
inline constexpr const char* Obround = QT_TRANSLATE_NOOP("Preview", "長円 %1×%2");
// Stands where one of the four shapes above would, for a die whose size is not known.
inline constexpr const char* SizeUnknown = QT_TRANSLATE_NOOP("Preview", "不明");
// Warnings: %1 the dies concerned, %2 how many places or holes; for too many hits %1 the hits.
inline constexpr const char* WarnWeb = QT_TRANSLATE_NOOP("Preview", "ブリッジ不足 %1（%2か所）");
inline constexpr const char* WarnOverlap = QT_TRANSLATE_NOOP("Preview", "穴が重なる %1（%2か所）");
// Counts places (か所), as the two warnings before it do; the small hole warning after it counts
// holes (個).
inline constexpr const char* WarnEdge = QT_TRANSLATE_NOOP("Preview", "板端にかかる %1（%2か所）");
inline constexpr const char* WarnSmallHole = QT_TRANSLATE_NOOP("Preview", "最小穴径未満 %1（%2個）");
// The only warning here whose %1 is a number of hits instead of a list of dies, so it must not be
// filled by code shared with the others without regard to that.
inline constexpr const char* WarnTooManyHits = QT_TRANSLATE_NOOP("Preview", "打数が最大打数を超える（%1打）");
// %1 is whatever identifies the setting; there is no count.
inline constexpr const char* WarnSetting = QT_TRANSLATE_NOOP("Preview", "設定 %1");

// The options pane.
inline constexpr const char* PunchingGroup = QT_TRANSLATE_NOOP("Preview", "加工");
inline constexpr const char* PictureGroup = QT_TRANSLATE_NOOP("Preview", "画像");
inline constexpr const char* Order = QT_TRANSLATE_NOOP("Preview", "打ち抜き順");
// The five order names, from here to OrderSpread, are explained in OrderTip in this same sequence;
// a new order needs its phrase there as well.
inline constexpr const char* OrderRows = QT_TRANSLATE_NOOP("Preview", "行ごと");
inline constexpr const char* OrderSerpentine = QT_TRANSLATE_NOOP("Preview", "往復");
inline constexpr const char* OrderNearest = QT_TRANSLATE_NOOP("Preview", "近い順");
// The costly one: NearestMeanwhile covers the wait, while the path of OrderNearest is shown in its
// place.
inline constexpr const char* OrderShortest = QT_TRANSLATE_NOOP("Preview", "最短");
inline constexpr const char* OrderSpread = QT_TRANSLATE_NOOP("Preview", "分散");
inline constexpr const char* OrderTip = QT_TRANSLATE_NOOP(
    "Preview", "ダイごとの穴を打つ順：行ごとに左から、行ごとに往復、近い穴から、最短の経路、隣の穴を続けて打たない（密な板の歪みを防ぐ）");
inline constexpr const char* Margin = QT_TRANSLATE_NOOP("Preview", "余白");
// Measured from the sheet's edge; 0 turns the margin off.
inline constexpr const char* MarginTip = QT_TRANSLATE_NOOP("Preview", "板端からこの距離には穴をあけない（0 で無し）");
inline constexpr const char* MinWeb = QT_TRANSLATE_NOOP("Preview", "最小ブリッジ");
// Only a threshold for a warning: a narrower web is reported through WarnWeb, and the tip promises
// no change to the holes.
inline constexpr const char* MinWebTip = QT_TRANSLATE_NOOP("Preview", "穴と穴の間に残す板の幅、これより狭いと警告");
inline constexpr const char* MinHole = QT_TRANSLATE_NOOP("Preview", "最小穴径");
// Compared with the die, not with each hole; the warning it leads to is WarnSmallHole.
inline constexpr const char* MinHoleTip = QT_TRANSLATE_NOOP("Preview", "これより小さいダイは警告");
inline constexpr const char* HitsPerMinute = QT_TRANSLATE_NOOP("Preview", "毎分打数");
// Affects the estimated time, not the punch data, as do the next two tips.
inline constexpr const char* HitsPerMinuteTip = QT_TRANSLATE_NOOP("Preview", "プレスの打ち抜き速度（加工時間の目安に使う）");
inline constexpr const char* AxisSpeed = QT_TRANSLATE_NOOP("Preview", "軸速度");
inline constexpr const char* AxisSpeedTip = QT_TRANSLATE_NOOP("Preview", "X・Y 軸の送り速度（加工時間の目安に使う）");
inline constexpr const char* DieChange = QT_TRANSLATE_NOOP("Preview", "ダイ交換");
// Counted once for each die in use: three dies at 60 seconds add 180 seconds to the estimate.
inline constexpr const char* DieChangeTip = QT_TRANSLATE_NOOP("Preview", "使うダイ 1 本ごとの交換時間（加工時間の目安に使う）");
inline constexpr const char* MaxHits = QT_TRANSLATE_NOOP("Preview", "最大打数");
// The limit stands for the capacity of the NC; going over it brings WarnTooManyHits.
inline constexpr const char* MaxHitsTip = QT_TRANSLATE_NOOP("Preview", "これより打数が多いと警告（NC の容量）");
inline constexpr const char* Invert = QT_TRANSLATE_NOOP("Preview", "白黒反転");
inline constexpr const char* InvertTip = QT_TRANSLATE_NOOP("Preview", "画像の明暗を反転する");
inline constexpr const char* Brightness = QT_TRANSLATE_NOOP("Preview", "明るさ");
// A percentage of white is added to the gray value: on a scale of 0 to 255, a brightness of 10
// adds about 25.
inline constexpr const char* BrightnessTip = QT_TRANSLATE_NOOP("Preview", "灰色の値に白の百分率で加える");
inline constexpr const char* Contrast = QT_TRANSLATE_NOOP("Preview", "コントラスト");
// Works around middle gray, which stays put: positive values push light and dark apart, negative
// ones draw them together.
inline constexpr const char* ContrastTip = QT_TRANSLATE_NOOP("Preview", "中間の灰色から明暗を広げる（正）・縮める（負）");
inline constexpr const char* Gamma = QT_TRANSLATE_NOOP("Preview", "ガンマ");
// Above 1 the middle tones become lighter and below 1 darker, so more gamma means less dark to
// punch.
inline constexpr const char* GammaTip = QT_TRANSLATE_NOOP("Preview", "1 より大きいと中間調が明るく、小さいと暗く");
inline constexpr const char* Sampling = QT_TRANSLATE_NOOP("Preview", "濃さの取り方");
inline constexpr const char* SamplingPoint = QT_TRANSLATE_NOOP("Preview", "穴の中心");
inline constexpr const char* SamplingArea = QT_TRANSLATE_NOOP("Preview", "範囲の平均");
// Point sampling reads the pixel at the hole's centre; area sampling averages over the space
// belonging to one hole, so that a fine line between two centres still counts.
inline constexpr const char* SamplingTip = QT_TRANSLATE_NOOP("Preview", "穴の中心の画素か、穴 1 つ分の範囲の平均か");
// The picture on a sheet of another shape: the choice, and the bar over the sheet view.
inline constexpr const char* Fit = QT_TRANSLATE_NOOP("Preview", "絵の合わせ方");
// The four choices, down to FitStretch, appear in FitTip in this order and with these words;
// change them together.
inline constexpr const char* FitClassic = QT_TRANSLATE_NOOP("Preview", "巾に合わせる");
inline constexpr const char* FitCrop = QT_TRANSLATE_NOOP("Preview", "切り抜く");
inline constexpr const char* FitWhole = QT_TRANSLATE_NOOP("Preview", "全体を収める");
inline constexpr const char* FitStretch = QT_TRANSLATE_NOOP("Preview", "引き伸ばす");
inline constexpr const char* FitTip = QT_TRANSLATE_NOOP("Preview",
    "シートの形が絵と違うとき: 巾に合わせる（はみ出しは打ち抜かない）、切り抜く、全体を収める（余白は打ち抜かない）、引き伸ばす");
// %1 the overhang in mm, %2 its share of the picture, %3 one of the three nouns below. The sign
// after %2 is a literal percent, which arg leaves alone because no digit follows it. With 120, 15
// and シート: the lower 120 mm of the picture, 15 % of it, runs over the sheet and is not punched.
inline constexpr const char* FitOverhang = QT_TRANSLATE_NOOP("Preview", "絵の下 %1 mm（絵の %2%）が%3からはみ出し、打ち抜かれません");
// Here the noun is %1 and the length %2, unlike FitOverhang where the noun comes last; the
// arguments cannot be passed in the same order.
inline constexpr const char* FitBand = QT_TRANSLATE_NOOP("Preview", "%1の下 %2 mm には絵がありません");
// This and the next two are nouns set into FitOverhang, FitBand and FitChosen, so a translation
// has to fit the grammar of all three sentences.
inline constexpr const char* FitOnSheet = QT_TRANSLATE_NOOP("Preview", "シート");
inline constexpr const char* FitOnFacade = QT_TRANSLATE_NOOP("Preview", "パネル全体");
inline constexpr const char* FitOnFace = QT_TRANSLATE_NOOP("Preview", "部品の面");
inline constexpr const char* FitChosen = QT_TRANSLATE_NOOP("Preview", "絵と%1の形が違います");
// The frame moves by mouse and by the arrow keys alike, so both ways have to keep working for the
// tip to be true.
inline constexpr const char* CropFrameTip = QT_TRANSLATE_NOOP("Preview", "枠をドラッグするか矢印キーで動かして、切り抜く所を決める");
inline constexpr const char* Diffusion = QT_TRANSLATE_NOOP("Preview", "誤差拡散");
// The part of a tone that no die could match is handed on to neighbouring holes, which keeps the
// average darkness of an area.
inline constexpr const char* DiffusionTip = QT_TRANSLATE_NOOP("Preview", "選べなかった濃さを隣の穴へ回す");
inline constexpr const char* ToneByArea = QT_TRANSLATE_NOOP("Preview", "穴の面積で階調");
// Picks the die whose open area comes nearest to the tone, so it depends on the size of every die,
// as the tuner does.
inline constexpr const char* ToneByAreaTip = QT_TRANSLATE_NOOP("Preview", "濃さに開口率が最も近いダイを選ぶ（全ダイの寸法が必要）");
// The press: a profile of the machines folder beside the settings file.
inline constexpr const char* Machine = QT_TRANSLATE_NOOP("Preview", "機械");
// Same source text as PartNone and ReliefNone. Tr passes no disambiguation, so the three share a
// single translation and cannot be worded differently in another language.
inline constexpr const char* MachineNone = QT_TRANSLATE_NOOP("Preview", "なし");
// Shares its source text, and so its translation, with KeepOutUnread; the wording must suit a
// profile's name as well as a zone's line.
inline constexpr const char* MachineUnreadable = QT_TRANSLATE_NOOP("Preview", "%1（読めません）");
// The folder name is a real one on disk and stays as it is. Choosing a press changes the output
// too: holes under a clamp or out of reach are not punched.
inline constexpr const char* MachineTip = QT_TRANSLATE_NOOP(
    "Preview", "プレス機械のプロファイル（machines フォルダ）。クランプに当たる穴と届かない穴は抜かず、時間はその機械で見積もる");
// The material: a profile of the materials folder beside the settings file.
inline constexpr const char* MaterialProfile = QT_TRANSLATE_NOOP("Preview", "材料");
// The rules are checked together with the thickness, hence TuneNeedsThickness when none is given.
inline constexpr const char* MaterialProfileTip = QT_TRANSLATE_NOOP(
    "Preview", "材料のプロファイル（materials フォルダ）。板厚とあわせて、穴・桟・縁の規則と開口率を確かめ、打ち抜き力を出す");
// With a press that cannot reach every hole: write those it reaches (AllowPartial).
inline constexpr const char* AllowPartial = QT_TRANSLATE_NOOP("Preview", "届く穴だけ書く");
// Without this option the tip's case, holes out of the press's reach, is not written as a partial
// program; with it the number of holes left out is still reported.
inline constexpr const char* AllowPartialTip = QT_TRANSLATE_NOOP(
    "Preview", "プレス機械が届かない穴があっても、届く穴だけのプログラムを書く（抜かない穴の数は知らせる）");
// The report pane's line of the press: its name and its zones.
inline constexpr const char* MachineLine = QT_TRANSLATE_NOOP("Preview", "機械: %1　ゾーン %2");
// The sound over the cavity of the settings file: its depth, NRC, αw, the class.
inline constexpr const char* SoundLine = QT_TRANSLATE_NOOP("Preview", "吸音（空気層 %1 mm）\nNRC %2　αw %3　%4");
// This, with %1 filled, or the next text serves as the class at the end of SoundLine.
inline constexpr const char* SoundClass = QT_TRANSLATE_NOOP("Preview", "クラス %1");
inline constexpr const char* SoundUnclassified = QT_TRANSLATE_NOOP("Preview", "クラスなし");
// Carries its unit inside the text, so %1 is a bare number and UnitMm must not be added.
inline constexpr const char* ZoneAt = QT_TRANSLATE_NOOP("Preview", "%1 mm");
// Written in two languages at once, so that the choice can be found by someone who cannot read the
// current one.
inline constexpr const char* Language = QT_TRANSLATE_NOOP("Preview", "表示言語 / Language");
inline constexpr const char* LanguageJapanese = QT_TRANSLATE_NOOP("Preview", "日本語");
// Needed beside the choice because a new language takes effect only at the next start of the
// program.
inline constexpr const char* LanguageNextStart = QT_TRANSLATE_NOOP("Preview", "次回から");
inline constexpr const char* LanguageTip = QT_TRANSLATE_NOOP("Preview", "画面の言語。次にプログラムを起動したときから変わる");
inline constexpr const char* Post = QT_TRANSLATE_NOOP("Preview", "ポスト");
// Without a post the program is framed by the two fragments named here, which are file names and
// stay untranslated.
inline constexpr const char* PostNone = QT_TRANSLATE_NOOP("Preview", "なし（start.nct / stop.nct）");
inline constexpr const char* PostTip = QT_TRANSLATE_NOOP("Preview", "NC 装置に合わせた書式（posts フォルダの .post）。なしは start.nct と stop.nct で挟む従来の形");
inline constexpr const char* Thickness = QT_TRANSLATE_NOOP("Preview", "板厚");
// 0 means not given, which is not the same as a very thin sheet: the material rules then have no
// thickness to work with.
inline constexpr const char* ThicknessTip = QT_TRANSLATE_NOOP("Preview", "ポストがヘッダーに書く板厚（0 で未指定）");
inline constexpr const char* Material = QT_TRANSLATE_NOOP("Preview", "材質");
// The limit is in bytes, not characters, so Japanese text reaches it sooner than plain ASCII.
inline constexpr const char* MaterialTip = QT_TRANSLATE_NOOP("Preview", "ポストがヘッダーに書く材質（64 バイトまで）");
inline constexpr const char* ProgramNumber = QT_TRANSLATE_NOOP("Preview", "プログラム番号");
inline constexpr const char* ProgramNumberTip = QT_TRANSLATE_NOOP("Preview", "ポストがヘッダーに書くプログラム番号");
// The cutting program of ＤＸＦ出力's G-code.
inline constexpr const char* CutTool = QT_TRANSLATE_NOOP("Preview", "切断");
inline constexpr const char* CutToolTip = QT_TRANSLATE_NOOP("Preview", "ＤＸＦ出力の G-code を書く切断機");
inline constexpr const char* CutLaser = QT_TRANSLATE_NOOP("Preview", "レーザー");
inline constexpr const char* CutPlasma = QT_TRANSLATE_NOOP("Preview", "プラズマ");
inline constexpr const char* CutRouter = QT_TRANSLATE_NOOP("Preview", "ルーター");
inline constexpr const char* Kerf = QT_TRANSLATE_NOOP("Preview", "カーフ");
// Half the kerf goes to the inside of the outline: with 0.2 mm the path lies 0.1 mm in, and a
// round hole of 10 mm is cut along a circle of 9.8 mm.
inline constexpr const char* KerfTip = QT_TRANSLATE_NOOP("Preview", "切断の幅。穴の輪郭からその半分だけ内側を切る");
inline constexpr const char* Feed = QT_TRANSLATE_NOOP("Preview", "送り");
inline constexpr const char* FeedTip = QT_TRANSLATE_NOOP("Preview", "切断の速さ");
inline constexpr const char* Pierce = QT_TRANSLATE_NOOP("Preview", "ピアス時間");
// A wait per hole for laser and plasma; the router is not named.
inline constexpr const char* PierceTip = QT_TRANSLATE_NOOP("Preview", "穴ごとに切り始める前の待ち時間（レーザー、プラズマ）");
// The units are texts of their own because some are Japanese words; they also fill %4 of RangeTip
// and WholeRangeTip.
inline constexpr const char* UnitMmPerMinute = QT_TRANSLATE_NOOP("Preview", "mm/分");
inline constexpr const char* UnitMm = QT_TRANSLATE_NOOP("Preview", "mm");
inline constexpr const char* UnitHitsPerMinute = QT_TRANSLATE_NOOP("Preview", "打/分");
inline constexpr const char* UnitMetresPerMinute = QT_TRANSLATE_NOOP("Preview", "m/分");
inline constexpr const char* UnitSeconds = QT_TRANSLATE_NOOP("Preview", "秒");
inline constexpr const char* UnitHits = QT_TRANSLATE_NOOP("Preview", "打");
// A field's tooltip: its meaning, then its range; %2 and %3 the bounds, %4 the unit.
inline constexpr const char* RangeTip = QT_TRANSLATE_NOOP("Preview", "%1\n範囲 %2 〜 %3 %4");
// The form for fields that take whole numbers, with the markers of RangeTip. Bounds 1 and 600 with
// 打/分 give a second line of 範囲 1 〜 600 打/分（整数）; the line break belongs to the text.
inline constexpr const char* WholeRangeTip = QT_TRANSLATE_NOOP("Preview", "%1\n範囲 %2 〜 %3 %4（整数）");
inline constexpr const char* Refused = QT_TRANSLATE_NOOP("Preview", "×");
// The bounds are %1 and %2 here, not %2 and %3 as in the two tips above, since no meaning comes
// first.
inline constexpr const char* RefusedTip = QT_TRANSLATE_NOOP("Preview", "この値は使えません（範囲 %1 〜 %2）");
// The tabs of the options pane.
inline constexpr const char* OutputGroup = QT_TRANSLATE_NOOP("Preview", "出力");
inline constexpr const char* PanelsGroup = QT_TRANSLATE_NOOP("Preview", "パネル");
// Panels, fixing holes and keep-out zones.
inline constexpr const char* Panels = QT_TRANSLATE_NOOP("Preview", "パネル割り");
inline constexpr const char* PanelsUnit = QT_TRANSLATE_NOOP("Preview", "列×行");
// Width and height belong to one panel, not to the whole: 3x2 panels of 1000 mm width with joints
// of 10 mm span 3 x 1000 + 2 x 10 = 3020 mm.
inline constexpr const char* PanelsTip = QT_TRANSLATE_NOOP(
    "Preview", "1 枚の画像を 列×行 のパネルに割り付ける（例 3x2、1x1 で 1 枚）。幅と縦はパネル 1 枚の寸法");
// %1 the limit for columns and for rows taken singly, %2 the limit for their product; a value can
// pass the first and fail the second.
inline constexpr const char* PanelsRefusedTip = QT_TRANSLATE_NOOP("Preview", "列x行 の形で、それぞれ %1 まで、合わせて %2 枚まで");
inline constexpr const char* Joint = QT_TRANSLATE_NOOP("Preview", "目地");
inline constexpr const char* JointTip = QT_TRANSLATE_NOOP("Preview", "隣り合うパネルの間のすき間");
inline constexpr const char* Fixing = QT_TRANSLATE_NOOP("Preview", "取付穴");
// Uses the same notation as the dies of the dialog, size = command; an empty field means no fixing
// holes.
inline constexpr const char* FixingTip = QT_TRANSLATE_NOOP(
    "Preview", "パネルの縁に沿って抜く取付穴のダイ（例 D9.0=T20）。空欄で無し");
inline constexpr const char* FixingInset = QT_TRANSLATE_NOOP("Preview", "取付穴の縁距離");
// Measured to the hole's centre, while FixingClearTip measures from its outline.
inline constexpr const char* FixingInsetTip = QT_TRANSLATE_NOOP("Preview", "板端から取付穴の中心まで");
inline constexpr const char* FixingSpacing = QT_TRANSLATE_NOOP("Preview", "取付穴の最大間隔");
// The corners are fixed and the space between is divided evenly, so the value is an upper limit:
// 1000 mm between corners at 300 gives four gaps of 250.
inline constexpr const char* FixingSpacingTip = QT_TRANSLATE_NOOP("Preview", "四隅に打ち、その間をこの間隔以下で等分する");
inline constexpr const char* FixingClear = QT_TRANSLATE_NOOP("Preview", "取付穴の逃げ");
inline constexpr const char* FixingClearTip = QT_TRANSLATE_NOOP("Preview", "取付穴の輪郭からこの距離には穴をあけない");
inline constexpr const char* KeepOutClear = QT_TRANSLATE_NOOP("Preview", "禁止区域の逃げ");
// Added around each forbidden zone, as FixingClear is around a fixing hole.
inline constexpr const char* KeepOutClearTip = QT_TRANSLATE_NOOP("Preview", "禁止区域からこの距離には穴をあけない");
inline constexpr const char* KeepOuts = QT_TRANSLATE_NOOP("Preview", "穴あけ禁止区域");
// Positions count in mm from the bottom left of the whole, across all panels. The words rect,
// circle and polygon are what is typed, so a translation leaves them as they are.
inline constexpr const char* KeepOutsTip = QT_TRANSLATE_NOOP(
    "Preview", "穴をあけない区域、1 行に 1 つ（mm、全体の左下から）：rect X Y 幅 高さ / circle X Y 半径 / polygon X1 Y1 X2 Y2 X3 Y3 …");
inline constexpr const char* KeepOutAdd = QT_TRANSLATE_NOOP("Preview", "追加");
inline constexpr const char* KeepOutEdit = QT_TRANSLATE_NOOP("Preview", "編集");
inline constexpr const char* KeepOutDelete = QT_TRANSLATE_NOOP("Preview", "削除");
inline constexpr const char* KeepOutAddCaption = QT_TRANSLATE_NOOP("Preview", "禁止区域の追加");
inline constexpr const char* KeepOutEditCaption = QT_TRANSLATE_NOOP("Preview", "禁止区域の編集");
// A short form of the syntax in KeepOutsTip; both change when a shape is added.
inline constexpr const char* KeepOutPrompt = QT_TRANSLATE_NOOP("Preview", "rect X Y 幅 高さ / circle X Y 半径 / polygon X1 Y1 …");
// Asks for a zone to be chosen first, which editing and deleting need and adding does not.
inline constexpr const char* KeepOutSelect = QT_TRANSLATE_NOOP("Preview", "禁止区域を選んで下さい");
inline constexpr const char* KeepOutUnread = QT_TRANSLATE_NOOP("Preview", "%1（読めません）");
// Why a zone's line is refused; %1 the line, %2 the word at fault or the count of numbers.
inline constexpr const char* ZoneRefused = QT_TRANSLATE_NOOP("Preview", "禁止区域「%1」は使えません：%2");
// From here to ZoneNotPositive each text is a reason to follow the colon of ZoneRefused. Its own
// %1 is filled before it goes in, because arg replaces the lowest marker still present.
inline constexpr const char* ZoneEmpty = QT_TRANSLATE_NOOP("Preview", "区域が書かれていません");
inline constexpr const char* ZoneUnknownShape = QT_TRANSLATE_NOOP("Preview", "「%1」は形の名前ではありません（rect、circle、polygon）");
// The count in %1 is what was found, not what is needed: "rect 10 10 50" gives 3.
inline constexpr const char* ZoneRectCount = QT_TRANSLATE_NOOP("Preview", "rect には X Y 幅 高さ の 4 つの数が要ります（%1 個あります）");
inline constexpr const char* ZoneCircleCount = QT_TRANSLATE_NOOP("Preview", "circle には X Y 半径 の 3 つの数が要ります（%1 個あります）");
// Three corners take six numbers, so this applies to shorter lines; an odd count such as 7 belongs
// to the next text.
inline constexpr const char* ZonePolygonCount = QT_TRANSLATE_NOOP("Preview", "polygon には 3 つ以上の角の X Y が要ります（%1 個あります）");
inline constexpr const char* ZonePolygonPairs = QT_TRANSLATE_NOOP("Preview", "polygon の数が X Y の組になっていません（%1 個あります）");
// The decimal sign is a point in every language, so 12,5 is not a number here.
inline constexpr const char* ZoneNotNumber = QT_TRANSLATE_NOOP("Preview", "「%1」は数ではありません（小数点は .）");
inline constexpr const char* ZoneTooLarge = QT_TRANSLATE_NOOP("Preview", "「%1」が大きすぎます");
// Concerns sizes only; X and Y may be zero.
inline constexpr const char* ZoneNotPositive = QT_TRANSLATE_NOOP("Preview", "幅・高さ・半径は 0 より大きく（「%1」）");
// The part: its form, folds, bends and corners.
inline constexpr const char* PartGroup = QT_TRANSLATE_NOOP("Preview", "部品");
inline constexpr const char* PartForm = QT_TRANSLATE_NOOP("Preview", "形");
// With a part chosen, width and height mean the finished face, and the sheet is the larger flat
// pattern it is folded from.
inline constexpr const char* PartFormTip = QT_TRANSLATE_NOOP(
    "Preview", "シートを部品の展開形にする：平板、上折り、両側折り、カセット（四辺折り）。幅と縦は仕上がりの面");
inline constexpr const char* PartNone = QT_TRANSLATE_NOOP("Preview", "なし");
inline constexpr const char* PartFlat = QT_TRANSLATE_NOOP("Preview", "平板");
inline constexpr const char* PartTopFold = QT_TRANSLATE_NOOP("Preview", "上折り");
inline constexpr const char* PartSideReturns = QT_TRANSLATE_NOOP("Preview", "両側折り");
inline constexpr const char* PartCassette = QT_TRANSLATE_NOOP("Preview", "カセット");
inline constexpr const char* Flange = QT_TRANSLATE_NOOP("Preview", "フランジ");
// An outside dimension, so it includes the thickness of the sheet.
inline constexpr const char* FlangeTip = QT_TRANSLATE_NOOP("Preview", "折る辺のフランジの深さ（外寸）");
inline constexpr const char* BendRadius = QT_TRANSLATE_NOOP("Preview", "曲げ半径");
inline constexpr const char* BendRadiusTip = QT_TRANSLATE_NOOP("Preview", "曲げの内側の半径 R");
inline constexpr const char* BendAngle = QT_TRANSLATE_NOOP("Preview", "曲げ角度");
inline constexpr const char* BendAngleTip = QT_TRANSLATE_NOOP("Preview", "フランジを曲げる角度");
inline constexpr const char* UnitDegrees = QT_TRANSLATE_NOOP("Preview", "度");
inline constexpr const char* KFactor = QT_TRANSLATE_NOOP("Preview", "K係数");
// The neutral line as a fraction of the thickness: 0.4 on a 1 mm sheet puts it 0.4 mm from the
// inner face. The thickness is the one on the output tab, or 1 mm when that is blank.
inline constexpr const char* KFactorTip = QT_TRANSLATE_NOOP("Preview", "中立線の位置（板厚に対する割合）。板厚は出力の板厚、空欄で 1 mm");
inline constexpr const char* ReliefShapeText = QT_TRANSLATE_NOOP("Preview", "角の逃げ");
inline constexpr const char* ReliefShapeTip = QT_TRANSLATE_NOOP("Preview", "二つの曲げが出会う角の逃げ穴");
inline constexpr const char* ReliefNone = QT_TRANSLATE_NOOP("Preview", "なし");
inline constexpr const char* ReliefRect = QT_TRANSLATE_NOOP("Preview", "角穴");
inline constexpr const char* ReliefRound = QT_TRANSLATE_NOOP("Preview", "丸穴");
inline constexpr const char* ReliefSize = QT_TRANSLATE_NOOP("Preview", "逃げの寸法");
// One field with two meanings: the side of a square relief or the diameter of a round one.
inline constexpr const char* ReliefSizeTip = QT_TRANSLATE_NOOP("Preview", "角穴の一辺、丸穴の直径");
inline constexpr const char* Schedule = QT_TRANSLATE_NOOP("Preview", "寸法表");
// The column names are read from the CSV and stay in English; without a file all panels have the
// same size.
inline constexpr const char* ScheduleTip = QT_TRANSLATE_NOOP(
    "Preview", "パネルごとの仕上がり寸法の CSV（row,column,face_width,face_height）。空欄ですべて同じ寸法");
inline constexpr const char* ScheduleBrowse = QT_TRANSLATE_NOOP("Preview", "参照...");
// The part has no fixing holes of its own: those set for the panels are lined up on the flanges.
inline constexpr const char* PartFixingNote = QT_TRANSLATE_NOOP("Preview", "取付穴はパネルの取付穴をフランジに並べます");
// OK with a refused option, in the dialog's input error box.
inline constexpr const char* WrongOption = QT_TRANSLATE_NOOP("Preview", "%1の値が間違っています");

}  // namespace ombrelo::texts
