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
