// The RSP records the vertex shaders read, kept as 32-bit scalars so that
// their byte layout is the host's.
//
// Matrices are stored row-major: with row_major, `M * v` is the
// column-vector product over the stored rows and `v * M` the row-vector
// product, as the vertex stages are written.
struct RSPViewport {
    float scaleX, scaleY, scaleZ;
    float translateX, translateY, translateZ;
};

struct RSPFog {
    float mul;
    float offset;
};

struct RSPLight {
    float posDirX, posDirY, posDirZ;
    float colR, colG, colB;
    float colcR, colcG, colcB;
    uint kc;
    uint kl;
    uint kq;
};

struct RSPLookAt {
    float xX, xY, xZ;
    float yX, yY, yZ;
};
