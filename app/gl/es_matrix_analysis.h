#pragma once
// What Mesa knows of a matrix besides its values, for the ES backend's
// matrix stacks: GL's matrix calls mark what they did (a rotation, a
// translation, a uniform scale, a general product), and a draw then works
// out from those marks, or from the values when the marks are stale, what
// kind of matrix it is, and inverts it the kind's way: a rotation of uniform
// scale by transposing and dividing, a general 3D matrix by cofactors, a
// projective one by elimination, all in single precision. The normal matrix
// GL's shaders read is that inverse transposed, so the marks decide its
// bits: worked out exactly instead, it parts from desktop GL's by a few
// parts in ten million, enough to move a lit value across a rounding edge
// now and then.
//
// The marks (kEsMark*) are Mesa's own values, so that a level's record
// reads as Mesa's does.
constexpr unsigned kEsMarkGeneral = 0x1;
constexpr unsigned kEsMarkRotation = 0x2;
constexpr unsigned kEsMarkTranslation = 0x4;
constexpr unsigned kEsMarkUniformScale = 0x8;
constexpr unsigned kEsMarkGeneralScale = 0x10;
constexpr unsigned kEsMarkGeneral3D = 0x20;
constexpr unsigned kEsMarkPerspective = 0x40;
constexpr unsigned kEsMarkSingular = 0x80;
constexpr unsigned kEsStaleKind = 0x100;      // the kind needs working out again
constexpr unsigned kEsStaleMarks = 0x200;     // the marks no longer say what the values are
constexpr unsigned kEsStaleInverse = 0x400;
constexpr unsigned kEsStale = kEsStaleKind | kEsStaleMarks | kEsStaleInverse;

// The kinds, in Mesa's order.
enum EsMatrixKind { kEsKindGeneral, kEsKindIdentity, kEsKind3DNoRotation, kEsKindPerspective, kEsKind2D,
                    kEsKind2DNoRotation, kEsKind3D };

// A level's record: values, marks, kind and inverse (column-major).
struct EsMatrixRecord {
    float* m;
    unsigned* marks;
    int* kind;
    float* inverse;
};

// True when the marks hold nothing but what `allowed` names (stale bits
// aside).
bool esMarksOnly(unsigned marks, unsigned allowed);
// The marks a call multiplying by a matrix it knows to be of `marks` leaves.
unsigned esMarksAfterProduct(unsigned before, unsigned marks);
// glScale's marks: uniform when the three factors agree to 1e-8.
unsigned esScaleMarks(float x, float y, float z);
// The inverse of any 4x4 matrix (column-major) as Mesa inverts a general
// one, by Gaussian elimination; false for a singular one.
bool esInvertGeneral(const float* m, float* out);
// What a draw, and a push, do: the kind worked out again if stale (from the
// values when the marks are stale too, else from the marks), then the
// inverse if stale; nothing is stale after.
void esAnalyseMatrix(EsMatrixRecord r);
