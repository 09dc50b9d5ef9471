// Storage of the segmentation tables shared with the record helpers.
#include "kanji/common/records/seg_tables.h"

ZOK_VISIBLE int ZOKCs_CHAR_MAX = kDefaultCharMax;
ZOK_VISIBLE int ZOKCs_LINE_BOX_MAX = kDefaultLineBoxMax;
ZOK_VISIBLE _BSBOX** ZOKCs_box = nullptr;
ZOK_VISIBLE _ZOK_CandInf** charBox = nullptr;

int CharSegNo = 0;
int csNextBox = 0;
int csDecidedBoxes = 0;
int csLineBoxCount = 0;
