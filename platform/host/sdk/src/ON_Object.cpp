// Plug-in objects are allocated and freed by the host's allocator, whichever
// module runs the new or the deleting destructor.
#include "ON_Object.h"

#include <stdlib.h>

ON_Object::ON_Object() {}

ON_Object::~ON_Object() {}

void* ON_Object::operator new(size_t size) noexcept
{
    return malloc(size ? size : 1);
}

void ON_Object::operator delete(void* p) { free(p); }
