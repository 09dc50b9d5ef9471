/* The table records in their field order, for compiling the text of the
   table-line input dump ("info.dat") as C. */
#include <time.h>

/* Lays out a tree of table lines: ZOK_TABLECTL points to one set of vertical and one set of
   horizontal line tables, each set has room for 256 table pointers, and each table for 128
   pointers to ZOK_line. Both directions share one line table struct. */
struct _ZOK_HlineTable;
struct _ZOK_VlineTable;
typedef struct ZOK_Cell ZOK_Cell;
typedef struct ZOK_AloneLine ZOK_AloneLine;

typedef struct ZOK_line {
    void* norm_table1;
    void* norm_table2;
    short x1, y1;
    short x2, y2;
    char style;
    char width;
    ZOK_Cell* celldata;
#ifdef _DATA_EXPAND_
    /* These fields change the size of ZOK_line, so all code sharing the records must agree on the
       macro. */
    char reserve[2];
    long color;
#endif
} ZOK_line, *ZOK_HlinePtr, *ZOK_VlinePtr;

typedef struct _ZOK_lineTable {
    ZOK_line* line[128];
    short maxIndex;
    short y;
} ZOK_lineTable, ZOK_HlineTable, ZOK_VlineTable, *ZOK_HlineTablePtr, *ZOK_VlineTablePtr;

typedef struct ZOK_HlTables {
    ZOK_HlineTablePtr table[256];
    short count;
} ZOK_HlTables;
typedef struct ZOK_VlTables {
    ZOK_VlineTablePtr table[256];
    short count;
} ZOK_VlTables;

typedef struct ZOK_TABLECTL {
    ZOK_VlTables* vltables;
    ZOK_HlTables* hltables;
    short x0, y0, xl, yl;
    long co, si;
    short xmid, ymid;
    short charSizeInTable;
    short alonelinenum;
    ZOK_AloneLine* aloneline;
#ifdef HLINE_BLOCK_ALLOC
    void* aloclist_top;
    void* aloclist_cur;
    void* block_head;
    int block_adr;
#endif
} ZOK_TABLECTL;
