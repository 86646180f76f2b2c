#pragma once
// Display lists for the ES backend, as the engine uses them: a mesh's
// glDrawElements from client arrays compiled once (tarnCompileMesh) and
// played with glCallList every frame. Each draw compiled into a list
// becomes a mesh buffer of its own (its vertices and triangle indices
// uploaded once, with a vertex array over them), played in the order
// compiled. The engine's lists hold no state changes: the attribute pushes
// around its compilation are outside the list, so only draws are recorded.
//
// As in GL, a list keeps only the attributes whose arrays were enabled
// when it was compiled; the others come from the current attributes when
// it plays. Playing one changes no current attribute (desktop Mesa's lists
// of array draws leave the current colour as it was).
#include <cstdint>
#include <vector>

#include "app/gl/es_immediate.h"

// What one compiled draw carries besides positions.
struct EsCarried {
    bool color = false;
    bool normal = false;
    bool texCoord[kEsTextureUnits] = {};
    bool tangent = false;
};

// One compiled draw.
struct EsListDraw {
    GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    GLenum mode = GL_TRIANGLES;
    int indexCount = 0;
    EsCarried carried;
    // A draw of lines keeps its vertices and indices on the CPU too: lines
    // wider than a pixel are built as quads where they play
    // (es_wide_lines.h), for the matrices and width of that moment.
    std::vector<EsVertex> lineVertices;
    std::vector<uint32_t> lineIndices;
};

struct EsList {
    std::vector<EsListDraw> draws;
};

struct EsLists {
    std::vector<EsList> lists;   // list n at n - 1
    std::vector<bool> named;     // names glGenLists gave out
    GLuint compiling = 0;        // the list between glNewList and glEndList, or 0
    GLenum compileMode = GL_COMPILE;
    EsList pending;              // what glEndList makes the compiled list
};

// Which attributes a draw from `arrays` carries.
EsCarried esCarriedAttributes(const EsClientArrays& arrays);

GLuint esGenLists(EsLists& lists, EsImmediate& im, int range);
void esNewList(EsLists& lists, EsImmediate& im, GLuint list, GLenum mode);
void esEndList(EsLists& lists, EsImmediate& im);

// glDrawElements while a list is being compiled: the draw goes into it
// (uploaded now), and is also drawn under GL_COMPILE_AND_EXECUTE.
void esListDrawElements(EsLists& lists, EsImmediate& im, const EsClientArrays& arrays, GLenum mode, int count,
                        GLenum type, const void* indices);

// Plays the list with the current program; an unknown or empty list draws
// nothing, as in GL. A list calling another is not recorded (the engine's
// never do): glCallList while compiling plays the list at once.
void esCallList(EsLists& lists, EsImmediate& im, GLuint list);

// The list named `list`, or null for one never compiled (or 0).
const EsList* esFindList(const EsLists& lists, GLuint list);
// Plays one compiled draw natively, the attributes it does not carry from
// the current ones.
void esPlayListDraw(const EsListDraw& d, const EsImmediate& im);
// A line draw's vertices as they play: the attributes it does not carry
// from the current ones.
void esListLineVertices(const EsListDraw& d, const EsImmediate& im, std::vector<EsVertex>& out);

// Frees every list's buffers (before the context goes).
void esFreeLists(EsLists& lists);
