/* Sonvale's dialog: its texts, control identifiers and layout in dialog
   units, as the Win32 resource template (sonvale.rc) and the GTK window
   both build it. Plain macros, since the resource compiler reads them too. */
#pragma once

#define SONVALE_CAPTION "Sonvale"
#define SONVALE_CHECK_TEXT "ゲーム中に音を鳴らす。"
#define SONVALE_CANCEL_TEXT "ｷｬﾝｾﾙ"
#define SONVALE_OK_TEXT "OK"
#define SONVALE_CANNOT_OPEN_TEXT "ファイルが開けません。"
#define SONVALE_SAVE_FAILED_TEXT "保存に失敗しました。"
#define SONVALE_FONT_NAME "ＭＳ Ｐゴシック"
#define SONVALE_FONT_POINTS 9

#define SONVALE_CHECK_ID 1000
#define SONVALE_CANCEL_ID 1001
#define SONVALE_OK_ID 1002

/* x, y, width, height */
#define SONVALE_DIALOG_RECT 0, 0, 114, 47
#define SONVALE_CHECK_RECT 5, 5, 87, 18
#define SONVALE_CANCEL_RECT 5, 30, 50, 14
#define SONVALE_OK_RECT 59, 30, 50, 14
