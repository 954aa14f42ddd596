#!/usr/bin/env python3
"""Writes a throw-away batch of synthetic translated functions into a clone of
this repository, to measure what the build and the tests cost per thousand
translated functions before the real ones land.

The batch stands where the event overlays' handlers will: it takes functions
that the manifests of the chosen sections list and that no source defines
yet, and gives each a body of an event handler's size (a phase word, a timer
stepped toward a limit, a flag set on arrival), grouped in families of
near-identical members. Each family is one source under translated/section_NNN/
and one table-driven test under tests/translated/section_NNN/ that runs every
member through get_function at its three cases (negative phase, timer below
the limit, limit reached). The build then links them into the section tables
as the real functions will be.

    tools/synthetic_growth.py --repo CLONE --count 3000 [--sections 63,66,69]

Run it only on a clone that is thrown away afterwards.
"""
import argparse
import os
import re
import sys


def written_functions(repo):
    """The functions some source already defines: hand-written ones by name,
    row-generated ones (family, actor and AI rows) by the address their row
    starts with; the functions trap_reasons.tsv keeps as traps are left out
    the same way. Row addresses are taken for every section, which may leave out
    a few unwritten functions of other sections at the same address; that only
    makes the batch pick others."""
    names, row_addresses = set(), set()
    for root, _, files in os.walk(os.path.join(repo, 'translated')):
        for f in files:
            path = os.path.join(root, f)
            if f.endswith('.cpp') or f.endswith('.h'):
                with open(path, encoding='utf-8', errors='replace') as src:
                    names.update(re.findall(r'ZEPHR_FUNC\s+void\s+(func_[0-9A-F]{8}_[0-9A-F]{6})', src.read()))
            elif f.endswith('.tsv') and (os.path.basename(root) != 'manifests' or f == 'trap_reasons.tsv'):
                with open(path, encoding='utf-8', errors='replace') as src:
                    for line in src:
                        # Family rows start with the address; trap reasons
                        # with the section, then the address (those must stay traps).
                        m = re.match(r'(?:\d+\t)?0x([0-9A-Fa-f]{8})(?:\t|$)', line.rstrip('\n'))
                        if m:
                            row_addresses.add(int(m.group(1), 16))
    return names, row_addresses


def listed_functions(repo, section):
    path = os.path.join(repo, 'translated', 'manifests', 'section_%03d.tsv' % section)
    rows = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            cols = line.rstrip('\n').split('\t')
            if cols[0].startswith('0x'):
                rows.append((int(cols[0], 16), cols[2]))
    return rows


def member_name(address, rom_name):
    # The manifests name unnamed functions func_ADDR_ROM; named ones carry the
    # ROM offset in no column, so only func_ rows are taken.
    m = re.fullmatch(r'func_([0-9A-F]{8})_([0-9A-F]{6})', rom_name)
    return rom_name if m and int(m.group(1), 16) == address else None


def family_source(section, family, members):
    out = [
        '// Synthetic family %d of section %d: throw-away code for measuring the build.' % (family, section),
        '#include "velquora/guest.h"',
        'using namespace velquora::guest;',
        '',
        'namespace {',
        'void step_phase(uint8_t* rdram, zephr_context* ctx, uint32_t phase_offset, float step, float limit,',
        '                uint16_t bit, int32_t negative) {',
        '    const uint32_t record = static_cast<uint32_t>(arg_reg(ctx, 0));',
        '    if (missing(record)) return return_s32(ctx, -1);',
        '    const int32_t phase = load_s32(rdram, record + phase_offset);',
        '    if (phase < 0) return return_s32(ctx, negative);',
        '    const float t = load_f32(rdram, record + 0x10) + step;',
        '    store_f32(rdram, record + 0x10, t);',
        '    if (t < limit) return return_s32(ctx, phase);',
        '    store_s32(rdram, record + phase_offset, phase + 1);',
        '    store_u16(rdram, record + 0x1C, static_cast<uint16_t>(load_u16(rdram, record + 0x1C) | bit));',
        '    return return_s32(ctx, phase + 1);',
        '}',
        '}  // namespace',
        '',
    ]
    for name, row in members:
        offset, step, limit, bit, negative = row
        # Each member spells its steps out, as a hand translation of a
        # thirty-instruction handler would, and hands the common tail to the
        # family's helper.
        out += [
            'ZEPHR_FUNC void %s(uint8_t* rdram, zephr_context* ctx) {' % name,
            '    const uint32_t record = static_cast<uint32_t>(arg_reg(ctx, 0));',
            '    if (!missing(record) && load_s32(rdram, record + 0x%X) == 0) {' % offset,
            '        store_u8(rdram, record + 0x1F, static_cast<uint8_t>(load_u8(rdram, record + 0x1F) + 1));',
            '        store_f32(rdram, record + 0x14, load_f32(rdram, record + 0x14) * 0.5f + %.1ff);' % step,
            '    }',
            '    step_phase(rdram, ctx, 0x%X, %.1ff, %.1ff, 0x%X, %d);' % (offset, step, limit, bit, negative),
            '}',
            '',
        ]
    return '\n'.join(out)


def family_test(section, family, members):
    suite = 'SyntheticFamily%03d_%d' % (section, family)
    out = [
        '// Every member of synthetic family %d of section %d through get_function.' % (family, section),
        '#include <gtest/gtest.h>',
        '',
        '#include "testbench/overlay_sections.h"',
        '',
        'namespace {',
        'struct Row {',
        '    uint32_t address, phase_offset;',
        '    float step, limit;',
        '    uint16_t bit;',
        '    int32_t negative;',
        '};',
        'constexpr Row rows[] = {',
    ]
    for name, row in members:
        offset, step, limit, bit, negative = row
        out.append('    {0x%s, 0x%X, %.1ff, %.1ff, 0x%X, %d},' % (name[5:13], offset, step, limit, bit, negative))
    out += [
        '};',
        '',
        'class %s : public testbench::OverlaySectionsTest, public ::testing::WithParamInterface<Row> {' % suite,
        'protected:',
        '    void SetUp() override {',
        '        OverlaySectionsTest::SetUp();',
        '        load_section(%d);' % section,
        '    }',
        '    static constexpr uint32_t record = 0x80300000;',
        '};',
        '',
        'TEST_P(%s, ANegativePhaseAnswersItsNumber) {' % suite,
        '    mem.write_u32(record + GetParam().phase_offset, 0xFFFFFFFFu);',
        '    EXPECT_EQ(call(GetParam().address, {record}).v0_s32(), GetParam().negative);',
        '    EXPECT_EQ(mem.f32(record + 0x10), 0.0f);',
        '}',
        'TEST_P(%s, BelowTheLimitKeepsThePhase) {' % suite,
        '    mem.write_u32(record + GetParam().phase_offset, 2);',
        '    EXPECT_EQ(call(GetParam().address, {record}).v0_s32(), 2);',
        '    EXPECT_EQ(mem.f32(record + 0x10), GetParam().step);',
        '    EXPECT_EQ(mem.u16(record + 0x1C), 0u);',
        '}',
        'TEST_P(%s, TheLimitAdvancesThePhaseAndSetsTheBit) {' % suite,
        '    mem.write_f32(record + 0x10, GetParam().limit);',
        '    EXPECT_EQ(call(GetParam().address, {record}).v0_s32(), 1);',
        '    EXPECT_EQ(mem.u32(record + GetParam().phase_offset), 1u);',
        '    EXPECT_EQ(mem.u16(record + 0x1C), GetParam().bit);',
        '    EXPECT_EQ(mem.u8(record + 0x1F), 1u);',
        '}',
        'INSTANTIATE_TEST_SUITE_P(Members, %s, ::testing::ValuesIn(rows));' % suite,
        '}  // namespace',
        '',
    ]
    return '\n'.join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--repo', required=True, help='a clone of the repository to write into')
    ap.add_argument('--count', type=int, required=True, help='how many functions')
    ap.add_argument('--sections', default='63,66,69,72,75,78,81,84',
                    help='the sections whose unwritten functions are taken, in order')
    ap.add_argument('--family-size', type=int, default=20)
    args = ap.parse_args()

    written, row_addresses = written_functions(args.repo)
    chosen = []
    for section in (int(s) for s in args.sections.split(',')):
        for address, name in listed_functions(args.repo, section):
            name = member_name(address, name)
            if name and name not in written and address not in row_addresses and len(chosen) < args.count:
                chosen.append((section, name))
    if len(chosen) < args.count:
        sys.exit('only %d unwritten func_ rows in sections %s' % (len(chosen), args.sections))

    families = {}
    for i, (section, name) in enumerate(chosen):
        row = (0x20 + 4 * (i % 8), 0.5 * (1 + i % 3), 2.0, 1 << (i % 16), i % 5)  # steps below the limit
        families.setdefault(section, []).append((name, row))
    files = 0
    for section, members in families.items():
        code_dir = os.path.join(args.repo, 'translated', 'section_%03d' % section)
        test_dir = os.path.join(args.repo, 'tests', 'translated', 'section_%03d' % section)
        os.makedirs(code_dir, exist_ok=True)
        os.makedirs(test_dir, exist_ok=True)
        for family, first in enumerate(range(0, len(members), args.family_size)):
            group = members[first:first + args.family_size]
            with open(os.path.join(code_dir, 'synthetic_family_%02d.cpp' % family), 'w', encoding='utf-8') as f:
                f.write(family_source(section, family, group))
            with open(os.path.join(test_dir, 'synthetic_family_%02d_test.cpp' % family), 'w', encoding='utf-8') as f:
                f.write(family_test(section, family, group))
            files += 1
    print('%d synthetic functions in %d families over sections %s' %
          (len(chosen), files, ', '.join(str(s) for s in families)))


if __name__ == '__main__':
    main()
