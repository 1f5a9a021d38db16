#pragma once
// Resource ids of the family pictures: IDB_FAMILY_FIRST + slot for the image-list slots 0 to 6,
// in the order of the family table's IconIndex.
#define IDB_FAMILY_FIRST 101
#define IDB_FAMILY_COUNT 7
