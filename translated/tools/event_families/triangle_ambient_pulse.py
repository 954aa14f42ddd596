"""Triangle ambient pulse: one step of the ambient colour over a triangle
counter of period 30 (a step routine of the module, called by its handlers).

  direction_word   the module's direction flag D (non-zero: rising)
  step_word        the module's step counter N (0 to 29)

g = N while D is non-zero, else 29 - N; h = g / 30; the ambient colour
(40 + 87h, 40 + 215h, 40 + 215h), each truncated to its byte; then N + 1,
D toggled when that reaches 30, N := (N + 1) mod 30.
"""
COLUMNS = ['address', 'direction_word', 'step_word']
ROW = 'TriangleAmbientPulseRow'
ROUTINE = 'triangle_ambient_pulse'
HEADER = 'velquora/event_overlay/triangle_ambient_pulse.h'


def literal(row, section, in_module, cells):
    return '{0x%08Xu, %d, 0x%08Xu, 0x%08Xu}' % (
        cells.hex_address(row['address']), section, in_module(cells.hex_address(row['direction_word'])),
        in_module(cells.hex_address(row['step_word'])))
