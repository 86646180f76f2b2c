// The ES backend's display-list names and compile state, as GL keeps them
// (no draws here, so no GL context: the pictures are the GL tests').
#include <gtest/gtest.h>

#include "app/gl/es_lists.h"

namespace {

TEST(EsLists, GenListsGivesRunsOfUnusedNames) {
    EsImmediate im;
    EsLists lists;
    EXPECT_EQ(esGenLists(lists, im, 1), 1u);
    EXPECT_EQ(esGenLists(lists, im, 3), 2u);
    EXPECT_EQ(esGenLists(lists, im, 0), 0u);
    EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    EXPECT_EQ(esGenLists(lists, im, -1), 0u);
    EXPECT_EQ(esTakeError(im), GLenum(GL_INVALID_VALUE));
    // A name compiled into without glGenLists is taken too.
    esNewList(lists, im, 7, GL_COMPILE);
    esEndList(lists, im);
    EXPECT_EQ(esGenLists(lists, im, 1), 5u);
    EXPECT_EQ(esGenLists(lists, im, 2), 8u) << "6 alone is too short a run";
    EXPECT_EQ(esGenLists(lists, im, 1), 6u);
    EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
    esFreeLists(lists);
}

TEST(EsLists, CompileMisuseIsRecordedAsGlsErrors) {
    struct Case {
        const char* name;
        void (*calls)(EsLists&, EsImmediate&);
        GLenum error;
    };
    const Case cases[] = {
        {"list 0", [](EsLists& l, EsImmediate& im) { esNewList(l, im, 0, GL_COMPILE); }, GL_INVALID_VALUE},
        {"not a mode", [](EsLists& l, EsImmediate& im) { esNewList(l, im, 1, GL_RENDER); }, GL_INVALID_ENUM},
        {"glNewList twice",
         [](EsLists& l, EsImmediate& im) { esNewList(l, im, 1, GL_COMPILE), esNewList(l, im, 2, GL_COMPILE); },
         GL_INVALID_OPERATION},
        {"glEndList alone", [](EsLists& l, EsImmediate& im) { esEndList(l, im); }, GL_INVALID_OPERATION},
        {"glCallList inside glBegin",
         [](EsLists& l, EsImmediate& im) { esBegin(im, GL_QUADS), esCallList(l, im, 1); }, GL_INVALID_OPERATION},
        {"glNewList inside glBegin",
         [](EsLists& l, EsImmediate& im) { esBegin(im, GL_QUADS), esNewList(l, im, 1, GL_COMPILE); },
         GL_INVALID_OPERATION},
        {"an empty list played", [](EsLists& l, EsImmediate& im) {
             esNewList(l, im, 3, GL_COMPILE), esEndList(l, im), esCallList(l, im, 3), esCallList(l, im, 9);
         },
         GL_NO_ERROR},
    };
    for (const Case& c : cases) {
        EsImmediate im;
        EsLists lists;
        c.calls(lists, im);
        EXPECT_EQ(esTakeError(im), c.error) << c.name;
        esFreeLists(lists);
    }
}

// A draw with no enabled vertex array records nothing (and so makes no
// buffers), as GL draws nothing for it.
TEST(EsLists, DrawWithoutAVertexArrayRecordsNothing) {
    EsImmediate im;
    EsLists lists;
    EsClientArrays arrays;
    const uint32_t indices[] = {0, 1, 2};
    esNewList(lists, im, 1, GL_COMPILE);
    esListDrawElements(lists, im, arrays, GL_TRIANGLES, 3, GL_UNSIGNED_INT, indices);
    EXPECT_TRUE(lists.pending.draws.empty());
    esEndList(lists, im);
    EXPECT_TRUE(lists.lists.at(0).draws.empty());
    EXPECT_EQ(esTakeError(im), GLenum(GL_NO_ERROR));
}

TEST(EsLists, CarriedAttributesAreTheEnabledArrays) {
    EsImmediate im;
    EsClientArrays arrays;
    EsCarried none = esCarriedAttributes(arrays);
    EXPECT_FALSE(none.color || none.normal || none.texCoord[0] || none.texCoord[1]);
    esEnableClientState(im, arrays, GL_NORMAL_ARRAY);
    esClientActiveTexture(im, arrays, GL_TEXTURE2);
    esEnableClientState(im, arrays, GL_TEXTURE_COORD_ARRAY);
    const EsCarried some = esCarriedAttributes(arrays);
    EXPECT_FALSE(some.color);
    EXPECT_TRUE(some.normal);
    EXPECT_FALSE(some.texCoord[0]);
    EXPECT_TRUE(some.texCoord[2]);
}

}  // namespace
