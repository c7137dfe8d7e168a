// The host's points, vectors and rays: doubles, assignable from three floats.
#pragma once

struct ON_3dPoint {
    double x = 0, y = 0, z = 0;

    ON_3dPoint() = default;
    ON_3dPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
    ON_3dPoint& operator=(const float* f)
    {
        x = f[0]; y = f[1]; z = f[2];
        return *this;
    }
};

struct ON_3dVector {
    double x = 0, y = 0, z = 0;

    ON_3dVector() = default;
    ON_3dVector(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
    ON_3dVector& operator=(const float* f)
    {
        x = f[0]; y = f[1]; z = f[2];
        return *this;
    }
};

struct ON_3dRay {
    ON_3dPoint m_P;   // origin
    ON_3dVector m_V;  // direction, as given
};
