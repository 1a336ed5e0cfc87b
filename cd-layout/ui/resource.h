#pragma once
// Resource and control identifiers of cindrelgui.

#define IDD_FOLDER_NAME 131
#define IDR_TREE_MENU 132

#define IDC_LAYOUT_TREE 1000
#define IDC_REMOVE 1004
#define IDC_FOLDER_NAME_EDIT 1011
#define IDC_REAL_PATH 1015

// Commands of the tree's popup menu.
#define ID_TREE_RENAME 133
#define ID_TREE_REMOVE 134
#define ID_TREE_REMOVE_ALL 135
#define ID_TREE_MAKE_FOLDER 136
#define ID_TREE_SET_FORM2 137
#define ID_TREE_SAVE_STRUCTURE 138
#define ID_TREE_BROWSE_FILE_FOLDER 141
#define ID_TREE_LOAD_STRUCTURE 144

// The main dialog.
#define IDD_CDLAYOUT_DIALOG 102
#define IDC_ADD_FILES 1001
#define IDC_SET_FORM2 1002
#define IDC_ADD_FOLDER 1005
#define IDC_REAL_PATH_LABEL 1006
#define IDC_VIEW_PROMPT 1009
#define IDC_KEEP_EXTENSION 1010
#define IDC_IMAGE_NAME 1011
#define IDC_VOLUME_NAME 1012
#define IDC_FORM2_EXTENSION 1013
#define IDC_IMAGE_NAME_BROWSE 1014
#define IDC_ADD_MEDIA_FILES 1016
#define IDC_MAKE_FOLDER 1017
#define IDC_ISO_LEVEL 1018
#define IDC_SINGLE_TRACK 1019
#define IDC_IMAGE_FORMAT 1020
#define IDC_INFO_SIZE 1023
#define IDC_INFO_TIME 1024
#define IDC_INFO_DATA 1025
#define IDC_VIEW_CMD_LINE 3
#define IDC_GENERATE_BATCH 4

// The application icon, the About box and its system-menu text.
#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101

// Items added to the main dialog's system menu.
#define IDM_ABOUTBOX 0x10
#define IDM_LOAD_STRUCTURE 100
#define IDM_SAVE_STRUCTURE 101
#define IDM_ALWAYS_ON_TOP 102

// The progress dialog of the image build.
#define IDD_MBAR 142
#define IDC_MBAR_BUTTON 1001
#define IDC_MBAR_PROGRESS 1003
