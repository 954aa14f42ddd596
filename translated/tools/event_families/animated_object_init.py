"""The set-up of an animated scene object of scene module 38 (velquora/section_038/families.h).

  sort_key      the object descriptor's sort key
  bank          BANK ENTRY of the object
  animation     BANK ENTRY started with start_task_animation_default (speed 1.0)
  render        CLEAR SET: bits cleared, then set, in the render word
  display       ADDRESS (section-11 data) or module ADDRESS: the set-up word's address
  place         fixed X Y Z | anchor DY | player DY (DY a float, or [ADDRESS] for a module double)
  rotation      - or A B C
  scale         X Y Z (floats or [ADDRESS] for module floats)
  colour_1      R G B A (hex bytes); colour_2  R G B
  counter       yes when the set-up clears +0x90
  next          the first handler
"""
COLUMNS = ['address', 'sort_key', 'bank', 'animation', 'render', 'display', 'place', 'rotation', 'scale', 'colour_1',
           'colour_2', 'counter', 'next']
ROW = 'AnimatedObjectRow'
ROUTINE = 'animated_object_init'
HEADER = 'velquora/section_038/families.h'


def pair(cells, text, column):
    w = text.split()
    if len(w) != 2:
        raise cells.RowError('%s: two numbers expected, not %r' % (column, text))
    return [cells.unsigned_word(v) for v in w]


def hex_bytes(cells, text, count, column):
    w = text.split()
    if len(w) != count:
        raise cells.RowError('%s: %d hex bytes expected' % (column, count))
    return ', '.join('0x%02Xu' % int(v, 16) for v in w)


def literal(row, section, in_module, cells):
    bank = pair(cells, row['bank'], 'bank')
    animation = pair(cells, row['animation'], 'animation')
    render = pair(cells, row['render'], 'render')
    d = row['display'].split()
    if len(d) == 2 and d[0] == 'module':
        display, module_display = in_module(cells.hex_address(d[1])), 'true'
    elif len(d) == 1:
        display, module_display = cells.hex_address(d[0]), 'false'
    else:
        raise cells.RowError('display: ADDRESS or module ADDRESS, not %r' % row['display'])
    p = row['place'].split()
    xyz, rise, rise_double = ['0.0f'] * 3, '{0.0f, 0u}', 'false'
    if p[0] == 'fixed' and len(p) == 4:
        xyz = [cells.single(v) for v in p[1:]]
    elif p[0] == 'anchor' and len(p) == 2:
        xyz[1] = cells.single(p[1])
    elif p[0] == 'player' and len(p) == 2:
        rise = cells.float_source(p[1], in_module)
        rise_double = 'true' if p[1].startswith('[') else 'false'
    else:
        raise cells.RowError('place: fixed X Y Z, anchor DY or player DY, not %r' % row['place'])
    rotation = '0u, 0u, 0u'
    if row['rotation'] != '-':
        rotation = ', '.join('%du' % cells.unsigned_word(v) for v in row['rotation'].split())
    scale = ', '.join(cells.float_sources(row['scale'], 3, in_module))
    return ('{0x%08Xu, 0x%08Xu, %du, %du, %du, %du, 0x%08Xu, 0x%08Xu, 0x%08Xu, %s, eo::AnimatedObjectRow::Place::%s, '
            '%s, %s, %s, %s, %s, %s, {%s}, {%s}, {%s}, {%s}, %s, 0x%08Xu}') % (
        cells.hex_address(row['address']), cells.unsigned_word(row['sort_key']), bank[0], bank[1], animation[0],
        animation[1], render[0], render[1], display, module_display, p[0], xyz[0], xyz[1], xyz[2], rise, rise_double,
        'false' if row['rotation'] == '-' else 'true', rotation, scale, hex_bytes(cells, row['colour_1'], 4, 'colour_1'),
        hex_bytes(cells, row['colour_2'], 3, 'colour_2'), 'true' if cells.yes_no(row['counter']) else 'false',
        in_module(cells.call_target(row['next'])))
