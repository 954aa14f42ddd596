"""The slide of an event object on a keyed event timer (velquora/event_overlay/slide_object_on_timer.h).

  object   k of the event object array
  timer    KEY_A KEY_B
  divisor  [ADDRESS] of the module double D, then the constant div: [0x...] 0.5
  x        BASE SCALE (single precision; each a float or [ADDRESS] for a module float)
  z        single|double BASE SCALE (double: [ADDRESS] is a module double)
  end_us   the event time that ends the slide (- for timer_first)
  order    end_first, move_first [END_X] [END_Z] (the module floats of the end position),
           or timer_first SECONDS (the slide's own timer ends it, asked first)
  own, next
"""
import re

COLUMNS = ['address', 'object', 'timer', 'divisor', 'x', 'z', 'end_us', 'order', 'own', 'next']
ROW = 'SlideObjectOnTimerRow'
ROUTINE = 'slide_object_on_timer'
HEADER = 'velquora/event_overlay/slide_object_on_timer.h'


def source(text, width, in_module, cells):
    m = re.fullmatch(r'\[(0x[0-9A-F]{8})\]', text)
    if m:
        address = in_module(cells.hex_address(m.group(1)))
        in_module(address + width - 1)
        return '{0.0, 0x%08Xu}' % address
    try:
        value = float(text)
    except ValueError:
        raise cells.RowError('%r is neither a number nor [ADDRESS]' % text)
    return '{%s, 0u}' % float.hex(value)


def literal(row, section, in_module, cells):
    timer = row['timer'].split()
    divisor = row['divisor'].split()
    x = row['x'].split()
    z = row['z'].split()
    order = row['order'].split()
    if len(timer) != 2:
        raise cells.RowError('timer: KEY_A KEY_B')
    if len(divisor) != 2 or not re.fullmatch(r'\[0x[0-9A-F]{8}\]', divisor[0]):
        raise cells.RowError('divisor: [ADDRESS] DIV')
    if len(x) != 2:
        raise cells.RowError('x: BASE SCALE')
    if len(z) != 3 or z[0] not in ('single', 'double'):
        raise cells.RowError('z: single|double BASE SCALE')
    z_width = 8 if z[0] == 'double' else 4
    if order == ['end_first']:
        ends = [0, 0]
    elif len(order) == 3 and order[0] == 'move_first':
        ends = []
        for text in order[1:]:
            m = re.fullmatch(r'\[(0x[0-9A-F]{8})\]', text)
            if not m:
                raise cells.RowError('the end position is two module floats [ADDRESS]')
            ends.append(in_module(cells.hex_address(m.group(1))))
    elif len(order) == 2 and order[0] == 'timer_first':
        ends = [0, 0]
    else:
        raise cells.RowError('order: end_first, move_first [END_X] [END_Z] or timer_first SECONDS')
    if (order[0] == 'timer_first') != (row['end_us'] == '-'):
        raise cells.RowError('end_us is - exactly for timer_first')
    end_us = 0 if row['end_us'] == '-' else cells.integer(row['end_us'], 0, 0xFFFFFFFF)
    # The timer end's two fields are left to their defaults in the other orders.
    timer_end = ', true, %s' % cells.single(order[1]) if order[0] == 'timer_first' else ''
    divisor_address = in_module(cells.hex_address(divisor[0][1:-1]))
    in_module(divisor_address + 7)
    return '{0x%08Xu, %d, %du, %du, %du, 0x%08Xu, %s, %s, %s, %s, %s, %s, %du, %s, 0x%08Xu, 0x%08Xu, %d, %d%s}' % (
        cells.hex_address(row['address']), section, cells.integer(row['object'], 0, 63),
        cells.integer(timer[0], 0, 0xFFFFFFFF), cells.integer(timer[1], 0, 0xFFFFFFFF), divisor_address,
        float.hex(float(divisor[1])), source(x[0], 4, in_module, cells), source(x[1], 4, in_module, cells),
        'true' if z[0] == 'double' else 'false', source(z[1], z_width, in_module, cells),
        source(z[2], z_width, in_module, cells), end_us,
        'true' if order[0] == 'move_first' else 'false', ends[0], ends[1], cells.state(row['own']),
        cells.state(row['next']), timer_end)
