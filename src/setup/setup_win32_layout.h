/* The setup tool's property sheet on Windows: its page template and the
   layout of every page in dialog units, shared by the resource script
   (setup_win32.rc) and the page code. Plain macros, since the resource
   compiler reads them too. */
#pragma once

#define SETUP_PAGE_TEMPLATE 100
#define SETUP_PAGE_WIDTH 344
#define SETUP_PAGE_HEIGHT 196
#define SETUP_FONT_POINTS 8

/* x, y, width, height of the parts of a page */
#define SETUP_MARGIN 7
#define SETUP_ROW_STEP 16
#define SETUP_BUTTON_HEIGHT 14
#define SETUP_TEXT_HEIGHT 8
#define SETUP_ACTION_TITLE_WIDTH 40
#define SETUP_ACTION_ROLE_WIDTH 112
#define SETUP_ACTION_BUTTON_WIDTH 45
#define SETUP_STATUS_HEIGHT 24
#define SETUP_PAGE_BUTTON_WIDTH 60
#define SETUP_OPTION_TITLE_WIDTH 110
#define SETUP_NUMBER_WIDTH 44
