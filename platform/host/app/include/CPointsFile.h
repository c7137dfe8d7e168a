// The picked points of a session as a file: one "x y z" line a point in
// inches, or, for a name ending in .obj, OBJ vertices each with a point
// element, which CAD programs import as point objects.
#pragma once

#include <string>
#include <vector>

#include "ON_3dRay.h"

class CPointsFile {
public:
    static bool IsObj(const std::wstring& path);
    static std::string Text(const std::vector<ON_3dPoint>& points, bool obj);
    // Replaces the file; false with error set when it cannot be written.
    static bool Write(const std::wstring& path, const std::vector<ON_3dPoint>& points,
                      std::wstring& error);
};
