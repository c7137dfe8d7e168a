// Owns one GDI object (pen, brush, bitmap); deletes it with itself. The
// object must not be selected into a context by then: CSelectObject puts the
// previous one back at the end of its scope.
#pragma once

#include "UniqueHandle.h"

typedef CGdiHandle<HPEN> CPen;
typedef CGdiHandle<HBRUSH> CBrush;
typedef CGdiHandle<HBITMAP> CBitmap;
