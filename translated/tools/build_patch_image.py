#!/usr/bin/env python3
"""Builds the port's patch image from its MIPS source.

Compiles every translated/patches/mips/*.c with the MIPS cross compiler
(VR4300, o32, no PIC or abicalls) and links the objects at their guest
addresses: each patch function at the address its manifest (patchN.tsv)
lists, followed by its own constants; the patch state's initialised data
after the last patch section, the pak probe's result map at its fixed
address, and the rest of the state after the image. It writes:

  patch/image.bin                  the patch image (code, constants and
                                   initialised data, --image-size bytes), in
                                   the cartridge's big-endian byte order
  patch/layout.tsv                 each patch function's code size, and each
                                   call that leaves the patch code: the
                                   patch sections' relocation tables
  include/velquora/patch_symbols.h the guest addresses of the patch state,
                                   for the port's C++ side
  mips/game_globals.h              the game's data addresses for the MIPS
                                   source (GAME_<name>, from globals.tsv)

The game's resident functions are linked as s<section>_<name> and the native
patch symbols as native_<name>, at the addresses their manifests give. The
build stops, naming what is wrong, when a patch function outgrows the room its
address leaves (up to the next function or its section's end), when the code
holds a function that is not listed (a helper that was not inlined), calls an
address that is neither a patch function, a resident game function nor a
native, jumps through a register other than ra or out of itself (a tail
call), or when data lands outside its place.
"""
import argparse
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_sections  # noqa: E402

CFLAGS = ['-march=vr4300', '-mabi=32', '-mfp32', '-mhard-float', '-mno-abicalls', '-fno-pic', '-G0', '-EB',
          '-Os', '-ffreestanding', '-fno-builtin', '-fno-common', '-fno-strict-aliasing', '-ffp-contract=off',
          '-mno-check-zero-division', '-fno-jump-tables', '-fno-tree-loop-distribute-patterns',
          '-fno-toplevel-reorder', '-ffunction-sections', '-fno-reorder-blocks-and-partition', '-fno-stack-protector',
          '-mno-gpopt', '-fno-optimize-sibling-calls', '-Wall', '-Wextra', '-Werror', '-std=gnu11']
RESIDENT_SECTIONS = (3, 6, 11)
NATIVE_SECTION = 0xFFFE
R_MIPS_26 = 4
STATE_SOURCE = 'patch_state'


def fail(text):
    sys.exit('patch image: ' + text)


# ---- ELF (32-bit, big-endian) ------------------------------------------------------------

class Elf:
    def __init__(self, path):
        with open(path, 'rb') as f:
            self.data = f.read()
        d = self.data
        if d[:4] != b'\x7fELF' or d[4] != 1 or d[5] != 2:
            fail('%s is not a 32-bit big-endian ELF file' % path)
        shoff, = struct.unpack_from('>I', d, 0x20)
        shentsize, shnum, shstrndx = struct.unpack_from('>HHH', d, 0x2E)
        raw = [struct.unpack_from('>IIIIIIIIII', d, shoff + i * shentsize) for i in range(shnum)]
        names = raw[shstrndx]
        self.sections = []
        for name, kind, flags, addr, offset, size, link, _, _, entsize in raw:
            self.sections.append({'name': self._string(names[4], name), 'type': kind, 'flags': flags,
                                  'addr': addr, 'offset': offset, 'size': size, 'link': link, 'entsize': entsize})
        self.symbols = []
        for s in self.sections:
            if s['type'] != 2:  # SHT_SYMTAB
                continue
            strtab = self.sections[s['link']]['offset']
            for at in range(s['offset'], s['offset'] + s['size'], 16):
                name, value, size, info, _, shndx = struct.unpack_from('>IIIBBH', d, at)
                self.symbols.append({'name': self._string(strtab, name), 'value': value, 'size': size,
                                     'kind': info & 0xF, 'bind': info >> 4, 'shndx': shndx})

    def _string(self, table_offset, index):
        end = self.data.index(b'\0', table_offset + index)
        return self.data[table_offset + index:end].decode()

    def allocated(self):
        return [s for s in self.sections if s['flags'] & 0x2 and s['size'] > 0]  # SHF_ALLOC

    def contents(self, s):
        return self.data[s['offset']:s['offset'] + s['size']]


# ---- inputs from the manifests ----------------------------------------------------------

def function_symbols(sections, natives):
    """name -> address for the game's resident functions and the natives."""
    symbols = {}
    for s in sections:
        if s.is_patch or s.number not in RESIDENT_SECTIONS:
            continue
        aliases = gen_sections.alias_names(s)
        for fn in s.functions:
            name = fn.symbol if fn.native else aliases.get(fn, fn.symbol)
            symbols['s%d_%s' % (s.number, name)] = fn.address
    for n in natives:
        symbols['native_' + n['name']] = gen_sections.hexint(n['address'])
    return symbols


def write_globals_header(path, rows):
    # Each address is a symbol that the link script places, so that the
    # compiler reaches it as lui and a load or store with %lo, as it does a
    # variable, instead of building the constant first. Declared word-aligned
    # (the accesses themselves say their width), so that no word access turns
    # into an unaligned pair.
    lines = ['/* Generated from manifests/globals.tsv; do not edit. */', '#ifndef VQ_PATCH_GAME_GLOBALS_H',
             '#define VQ_PATCH_GAME_GLOBALS_H']
    for row in rows:
        lines.append('extern uint32_t game_%s[];' % row['name'])
        lines.append('#define GAME_%s ((uint32_t)(uintptr_t)game_%s)' % (row['name'], row['name']))
    lines += ['#endif', '']
    gen_sections.write_if_changed(path, '\n'.join(lines))


def global_symbols(rows):
    return {'game_' + row['name']: gen_sections.hexint(row['address']) for row in rows}


def write_link_script(path, patches, symbols, data_start, result_map, image_end):
    out = ['/* Generated by build_patch_image.py; do not edit. */', 'OUTPUT_ARCH(mips)',
           'ENTRY(%s)' % patches[0].functions[0].name, 'SECTIONS', '{']
    for s in patches:
        for fn in s.functions:
            out.append('  .fn_%s 0x%08X : SUBALIGN(4) { */%s.o(.text .text.*) */%s.o(.rodata .rodata.*) }'
                       % (fn.name, fn.address, fn.name, fn.name))
    out.append('  .patch_data 0x%08X : { */%s.o(.data .data.*) }' % (data_start, STATE_SOURCE))
    out.append('  .pak_result_map 0x%08X : { */%s.o(.pak_result_map) }' % (result_map, STATE_SOURCE))
    out.append('  .patch_bss 0x%08X (NOLOAD) : { */%s.o(.bss .bss.*) }' % (image_end, STATE_SOURCE))
    # Whatever else an object holds (an empty .text, .data or .bss) comes
    # here; the build fails when this is not empty.
    out.append('  .stray 0 : { *(.text .text.* .rodata .rodata.* .data .data.* .bss .bss.* COMMON) }')
    out.append('  /DISCARD/ : { *(.reginfo) *(.MIPS.abiflags) *(.MIPS.options) *(.pdr) *(.comment) '
               '*(.gnu.attributes) *(.mdebug.*) *(.note.*) }')
    out.append('}')
    for name in sorted(symbols):
        out.append('%s = 0x%08X;' % (name, symbols[name]))
    gen_sections.write_if_changed(path, '\n'.join(out) + '\n')


# ---- checks of the linked code ----------------------------------------------------------

class CallTargets:
    """Where a call from patch code may go, and the relocation it takes."""

    def __init__(self, sections, natives):
        game = sorted((s for s in sections if not s.is_patch), key=lambda s: s.rom)
        self.starts = {}
        for position, s in enumerate(game):
            for fn in s.functions:
                self.starts.setdefault(fn.address, []).append((position, s))
        self.natives = {gen_sections.hexint(n['address']) for n in natives}
        self.patch_starts = {fn.address for s in sections if s.is_patch for fn in s.functions}

    def relocation(self, target):
        """None for a call inside the patch code, else (target section, target offset); False when unknown."""
        if target in self.patch_starts:
            return None
        if target in self.natives:
            return (NATIVE_SECTION, target)
        places = self.starts.get(target, [])
        if len(places) == 1:
            position, section = places[0]
            return (position, target - section.ram)
        return False


def scan_calls(fn, code, targets):
    """The relocations of one function's code: (offset of the jump, target section, target offset)."""
    relocs = []
    for i in range(0, len(code), 4):
        word, = struct.unpack_from('>I', code, i)
        pc = fn.address + i
        op = word >> 26
        if op in (2, 3):  # j, jal
            target = ((pc + 4) & 0xF0000000) | ((word & 0x3FFFFFF) << 2)
            if op == 2:
                if not fn.address <= target < fn.address + len(code):
                    # A translated function reaches other code only by a call.
                    fail('%s jumps out of itself at 0x%08X (to 0x%08X): a tail call' % (fn.name, pc, target))
                continue
            place = targets.relocation(target)
            if place is False:
                fail('%s calls 0x%08X at 0x%08X, which is neither a patch function, a resident game function '
                     'nor a native' % (fn.name, target, pc))
            if place is not None:
                relocs.append((pc, place[0], place[1]))
        elif op == 0 and (word & 0x3F) == 8 and (word >> 21) & 0x1F != 31:
            fail('%s jumps through a register at 0x%08X (a jump table or a call through a pointer)' % (fn.name, pc))
        elif op == 0 and (word & 0x3F) == 9:
            fail('%s calls through a register at 0x%08X' % (fn.name, pc))
    return relocs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--manifests', required=True)
    ap.add_argument('--sources', required=True, help='folder of the MIPS C sources')
    ap.add_argument('--out', required=True)
    ap.add_argument('--cc', default='mips-linux-gnu-gcc')
    ap.add_argument('--ld', default='mips-linux-gnu-ld')
    ap.add_argument('--image-size', type=lambda t: int(t, 0), required=True)
    ap.add_argument('--stamp')
    args = ap.parse_args()

    sections, _ = gen_sections.load_sections(args.manifests)
    patches = [s for s in sections if s.is_patch]
    natives = gen_sections.read_tsv(os.path.join(args.manifests, 'natives.tsv'))
    globals_rows = gen_sections.read_tsv(os.path.join(args.manifests, 'globals.tsv'))
    base = min(s.ram for s in patches)
    data_start = max(s.ram + s.size for s in patches)
    image_end = base + args.image_size
    result_map = next(gen_sections.hexint(r['address']) for r in globals_rows if r['name'] == 'pak_probe_result_map')

    mips_dir = os.path.join(args.out, 'mips')
    patch_dir = os.path.join(args.out, 'patch')
    include_dir = os.path.join(args.out, 'include', 'velquora')
    for d in (mips_dir, patch_dir, include_dir):
        os.makedirs(d, exist_ok=True)
    write_globals_header(os.path.join(mips_dir, 'game_globals.h'), globals_rows)

    stems = sorted(f[:-2] for f in os.listdir(args.sources) if f.endswith('.c'))
    listed = [fn.name for s in patches for fn in s.functions]
    for name in listed:
        if name not in stems:
            fail('the patch function %s has no source %s.c' % (name, name))
    # The compiler's own freestanding headers only, never the host's.
    gcc_include = subprocess.run([args.cc, '-print-file-name=include'], check=True, capture_output=True,
                                 text=True).stdout.strip()
    objects = []
    for stem in stems:
        obj = os.path.join(mips_dir, stem + '.o')
        if subprocess.run([args.cc] + CFLAGS + ['-nostdinc', '-isystem', gcc_include, '-I', args.sources, '-I',
                                                mips_dir, '-c',
                                                os.path.join(args.sources, stem + '.c'), '-o', obj]).returncode != 0:
            fail('%s.c does not compile (above)' % stem)
        objects.append(obj)
    script = os.path.join(mips_dir, 'patch.ld')
    symbols = function_symbols(sections, natives)
    symbols.update(global_symbols(globals_rows))
    write_link_script(script, patches, symbols, data_start, result_map, image_end)
    elf_path = os.path.join(mips_dir, 'patch.elf')
    if subprocess.run([args.ld, '-EB', '-T', script, '--orphan-handling=error', '--no-check-sections', '-o',
                       elf_path] + objects).returncode != 0:
        fail('the patch code does not link (above)')
    elf = Elf(elf_path)
    by_name = {s['name']: s for s in elf.allocated()}

    # Every function in the code is a listed one, at its address.
    functions = {sym['name']: sym for sym in elf.symbols if sym['kind'] == 2}  # STT_FUNC
    for name, sym in functions.items():
        if name not in listed:
            fail('the code holds the function %s, which no patch manifest lists (helpers are inlined)' % name)
    image = bytearray(args.image_size)
    layout = ['# Generated by build_patch_image.py; do not edit.',
              '# function rows: at = the function\'s address, value = its code\'s size;',
              '# reloc rows (R_MIPS_26): at = the jump\'s offset in the section, value = the target section (a',
              '# position in the game\'s table sorted by ROM, or 0xFFFE for a native), then the target offset.',
              'kind\tsection\tat\tvalue\ttarget_offset']
    for s in patches:
        ends = [fn.address for fn in s.functions][1:] + [s.ram + s.size]
        for fn, room_end in zip(s.functions, ends):
            sym = functions.get(fn.name)
            if sym is None or sym['value'] != fn.address:
                fail('the patch function %s does not stand at 0x%08X' % (fn.name, fn.address))
            placed = by_name.get('.fn_' + fn.name)
            if placed['addr'] + placed['size'] > room_end:
                fail('the patch function %s takes 0x%X bytes (code and constants) from 0x%08X; its room ends at '
                     '0x%08X (0x%X bytes)' % (fn.name, placed['size'], fn.address, room_end, room_end - fn.address))
            code = elf.contents(placed)[:sym['size']]
            layout.append('function\t%s\t0x%08X\t0x%X\t' % (s.name, fn.address, sym['size']))
            for pc, target_section, target_offset in scan_calls(fn, code, CallTargets(sections, natives)):
                layout.append('reloc\t%s\t0x%X\t0x%X\t0x%X' % (s.name, pc - s.ram, target_section, target_offset))

    # Everything in the image lies inside it; the state after it is never stored in it.
    places = {'.patch_data': (data_start, result_map), '.pak_result_map': (result_map, image_end)}
    for section in elf.allocated():
        name = section['name']
        if name == '.stray':
            fail('the patch code holds code or data outside its functions and %s.c' % STATE_SOURCE)
        if name == '.patch_bss':
            if section['addr'] != image_end:
                fail('the patch state after the image does not start at 0x%08X' % image_end)
            continue
        first, last = places.get(name, (base, data_start))
        if section['addr'] < first or section['addr'] + section['size'] > last:
            fail('%s (0x%08X, 0x%X bytes) does not fit between 0x%08X and 0x%08X'
                 % (name, section['addr'], section['size'], first, last))
        at = section['addr'] - base
        image[at:at + section['size']] = elf.contents(section)

    header = ['// Generated by build_patch_image.py from the patch code\'s MIPS source; do not edit.',
              '// The guest addresses of the state that the port\'s camera and autosave patches keep.',
              '#pragma once', '', '#include <cstdint>', '']
    state = sorted((sym for sym in elf.symbols if sym['kind'] == 1), key=lambda sym: sym['value'])  # STT_OBJECT
    for space in ('camera', 'autosave'):
        header.append('namespace velquora::patch_state::%s {' % space)
        for sym in state:
            if sym['name'].startswith(space + '_'):
                header.append('inline constexpr uint32_t %s = 0x%08X;' % (sym['name'][len(space) + 1:], sym['value']))
        header += ['}  // namespace velquora::patch_state::%s' % space, '']

    gen_sections.write_if_changed(os.path.join(include_dir, 'patch_symbols.h'), '\n'.join(header))
    gen_sections.write_if_changed(os.path.join(patch_dir, 'layout.tsv'), '\n'.join(layout) + '\n')
    image_path = os.path.join(patch_dir, 'image.bin')
    old = None
    if os.path.exists(image_path):
        with open(image_path, 'rb') as f:
            old = f.read()
    if old != bytes(image):
        with open(image_path, 'wb') as f:
            f.write(image)
    if args.stamp:
        with open(args.stamp, 'w', encoding='utf-8') as f:
            f.write('built\n')


if __name__ == '__main__':
    sys.exit(main())
