"""Expected values of the shared random generator.

Writes generator_table.h beside this script.
Regenerate with:  /usr/bin/python3 tests/unit/expected/generator.py

From seed 0, the seed after each of the first steps and what each of the
three draws would return at that step (all three take the same step).
"""

from reference import Generator, c_float, write_header

SCRIPT = "generator.py"


def main():
    gen = Generator(0)
    lines = ["struct GeneratorStep { unsigned seed; int random, byte; float real; };",
             "constexpr GeneratorStep kGeneratorSteps[] = {"]
    for _ in range(16):
        seed = gen.step()
        lines.append("    {%du, %d, %d, %s}," % (seed, seed >> 17, seed >> 24, c_float(seed / 4294967296.0)))
    lines.append("};")
    write_header("generator_table.h", SCRIPT, lines)


if __name__ == "__main__":
    main()
