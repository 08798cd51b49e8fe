#pragma once
// Template, control and command ids of the load dialogs, the load-case and
// load-picture dialogs and the load tree.
#include "afx/types.h"

// templates
constexpr UINT IDD_UNIFORM_LOAD = 142;
constexpr UINT IDD_TRAPEZ_LOAD = 143;
constexpr UINT IDD_POINT_LOAD = 144;
constexpr UINT IDD_TRIANGLE_LOAD = 148;
constexpr UINT IDD_POLY_LOAD = 149;
constexpr UINT IDD_TEMP_LOAD = 163;
constexpr UINT IDD_TEMP_DIFF = 164;
constexpr UINT IDD_SETTLEMENT = 165;
constexpr UINT IDD_LOADCASE_GENERAL = 218;
constexpr UINT IDD_LOADPICTURE_DEF = 219;
constexpr UINT IDD_LOADCASE_PICTURES = 225;
constexpr UINT IDD_LOADPICTURE_ADD = 227;
constexpr UINT IDD_SELECT_LOAD = 234;
constexpr UINT IDD_LOADPICTURE_PROP = 237;
constexpr UINT IDD_DELETE_LOAD = 240;
constexpr UINT IDR_LOADTREE_MENU = 237;

// controls of the load dialogs
constexpr UINT IDC_DESIGNATION = 1011;
constexpr UINT IDC_VALUE = 1176;
constexpr UINT IDC_LOCAL_ANGLE = 1177;
constexpr UINT IDC_GLOBAL_ANGLE = 1178;
constexpr UINT IDC_VALUE2 = 1179; // right value; n of the point dialog
constexpr UINT IDC_SETTLE_UA = 1180;
constexpr UINT IDC_SETTLE_WA = 1181;
constexpr UINT IDC_SETTLE_PHIB = 1182;
constexpr UINT IDC_SETTLE_UB = 1183;
constexpr UINT IDC_SETTLE_WB = 1184;
constexpr UINT IDC_PROJECTION = 1186;
constexpr UINT IDC_LOCAL_VERTICAL = 1188;
constexpr UINT IDC_LOCAL_HORIZONTAL = 1189;
constexpr UINT IDC_LOCAL_FREE = 1190;
constexpr UINT IDC_GLOBAL_VERTICAL = 1191;
constexpr UINT IDC_GLOBAL_HORIZONTAL = 1192;
constexpr UINT IDC_GLOBAL_FREE = 1193;
constexpr UINT IDC_POS_MIDDLE = 1194;
constexpr UINT IDC_POS_DISTANCE = 1195; // triangle "Abstand"; point "2 Lasten in 1/3 Punkten"
constexpr UINT IDC_POS_XI = 1196;       // triangle "Xi ="; point "n Lasten ..."
constexpr UINT IDC_POS_ONE = 1197;
constexpr UINT IDC_POS_POINT_XI = 1198;
constexpr UINT IDC_FILE = 1199;
constexpr UINT IDC_VALUES = 1200;
constexpr UINT IDC_FORCE = 1206;
constexpr UINT IDC_MOMENT = 1207;
constexpr UINT IDC_DISTANCE = 1224;
constexpr UINT IDC_XI = 1225;
constexpr UINT IDC_TEMP = 1231;
constexpr UINT IDC_TEMP_TOP = 1232;
constexpr UINT IDC_TEMP_BOTTOM = 1233;
constexpr UINT IDC_TEMP_HEIGHT = 1234;
constexpr UINT IDC_SETTLE_PHIA = 1235;
constexpr UINT IDC_SETTLE_GLOBAL = 1236;
constexpr UINT IDC_SETTLE_LOCAL = 1237;
constexpr UINT IDC_UNIT = 1260;
constexpr UINT IDC_DIRECTION_GROUP = 1261;
constexpr UINT IDC_GLOBAL_GROUP = 1262;
constexpr UINT IDC_LOCAL_GROUP = 1263;
constexpr UINT IDC_DELETE_SCOPE = 1188; // first of the four scope radios
constexpr UINT IDC_LOAD_LIST = 1367;

// controls of the load-case and load-picture dialogs
constexpr UINT IDC_LOADCASE_NAME = 1341;
constexpr UINT IDC_PICTURE_LIST = 1347; // list of the page; combo of the add dialog
constexpr UINT IDC_PICTURE_NAME = 1352; // edit of the definition; static of the factor dialog
constexpr UINT IDC_PICTURE_ADD = 1355;
constexpr UINT IDC_PICTURE_REMOVE = 1356;
constexpr UINT IDC_PICTURE_PROPS = 1357;
constexpr UINT IDC_LOADCASE_CHOICE = 1359;
constexpr UINT IDC_FACTOR = 1361;
constexpr UINT IDC_ACTIVATE = 1366;
constexpr UINT IDC_ASSIGN_NEW = 1188;
constexpr UINT IDC_ASSIGN_EXISTING = 1189;
constexpr UINT IDC_ASSIGN_NONE = 1190;

// commands of the load tree
constexpr UINT ID_LOADCASE_PROPS = 40016;
constexpr UINT ID_PICTURE_PROPS = 40017;
constexpr UINT ID_LOADCASE_NEW = 40018;
constexpr UINT ID_PICTURE_NEW = 40019;
constexpr UINT ID_LOADCASE_DELETE = 40020;
constexpr UINT ID_PICTURE_DELETE = 40033;
constexpr UINT ID_LOAD_PROPS = 40034;

// Registers the templates and the tree's menu (once).
void LoadsRegisterResources();
