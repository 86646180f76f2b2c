#!/usr/bin/env bash
# The generated pictures, as the show will read them: relief maps that agree
# with each other, a seamless sky, a sprite that fades to nothing, credits,
# title picture and font in their promised shapes.
source "$E2E_LIB"
[ -f "$TARN_BUILD_DIR/data/stars4.jpg" ] || e2e_fail "the build did not generate data/ (target content)"
/usr/bin/python3 "$(dirname "$0")/content_pictures_check.py" "$TARN_BUILD_DIR" || e2e_fail "picture checks failed"
