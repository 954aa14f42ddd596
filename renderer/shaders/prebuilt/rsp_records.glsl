// The RSP records the vertex shaders read, kept as 32-bit scalars so that
// their byte layout is the host's.
//
// Matrices are stored row-major with the translation in the last row, the
// console's row-vector form. The vertex stages read them without
// row_major, so each stored matrix arrives transposed: `M * v` is the
// row-vector product v · M (positions, with the translation), and `v * M`
// the product with the transpose (directions taken into model space).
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
