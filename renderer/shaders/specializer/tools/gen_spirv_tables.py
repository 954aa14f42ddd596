#!/usr/bin/env python3
"""Writes the SPIR-V opcode tables that the specializer needs (result id and
result type per opcode, and the opcode's name) from the grammar of the
SPIR-V headers, so the tables follow the grammar rather than a hand copy."""
import json
import sys


def main():
    grammar_path, output_path = sys.argv[1], sys.argv[2]
    with open(grammar_path, encoding='utf-8') as f:
        grammar = json.load(f)

    # Several names may share one opcode (aliases of extensions); the first
    # in the grammar is the name the SPIR-V registry gives first.
    by_opcode = {}
    for instruction in grammar['instructions']:
        opcode = instruction['opcode']
        if opcode in by_opcode:
            continue
        kinds = [operand['kind'] for operand in instruction.get('operands', [])]
        by_opcode[opcode] = (instruction['opname'], 'IdResult' in kinds, 'IdResultType' in kinds)

    limit = max(by_opcode) + 1
    lines = [
        '// Generated from the SPIR-V grammar by gen_spirv_tables.py. Do not edit.',
        '#pragma once',
        '',
        '#include <cstdint>',
        '',
        'namespace Lumbrix::spirv_grammar {',
        '',
        f'inline constexpr uint32_t opcodeLimit = {limit};',
        '',
        '// Per opcode: bit 0 the opcode is in the grammar, bit 1 it has a result id,',
        '// bit 2 it has a result type.',
        'inline constexpr uint8_t opcodeFlags[opcodeLimit] = {',
    ]
    row = []
    for opcode in range(limit):
        flags = 0
        if opcode in by_opcode:
            _, has_result, has_type = by_opcode[opcode]
            flags = 1 | (2 if has_result else 0) | (4 if has_type else 0)
        row.append(str(flags))
        if len(row) == 32:
            lines.append('    ' + ', '.join(row) + ',')
            row = []
    if row:
        lines.append('    ' + ', '.join(row) + ',')
    lines.append('};')
    lines.append('')
    lines.append('struct OpcodeName {')
    lines.append('    uint32_t opcode;')
    lines.append('    const char* name;')
    lines.append('};')
    lines.append('')
    lines.append('// Sorted by opcode.')
    lines.append(f'inline constexpr OpcodeName opcodeNames[{len(by_opcode)}] = {{')
    for opcode in sorted(by_opcode):
        lines.append(f'    {{{opcode}, "{by_opcode[opcode][0]}"}},')
    lines.append('};')
    lines.append('')
    lines.append('}  // namespace Lumbrix::spirv_grammar')
    lines.append('')
    text = '\n'.join(lines)
    try:
        with open(output_path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(output_path, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()
