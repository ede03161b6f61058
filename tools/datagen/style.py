"""The visual style of the data set, shared by every generator (data/STYLE.md describes it).

Colours are (r, g, b) tuples of 0..255. Light falls from the top left: gradients are lighter
at the top, shadows fall to the bottom right.
"""

# Palette
INK = (59, 35, 64)            # outlines, dark text
INK_SOFT = (94, 66, 101)      # secondary text, inner lines
DUSK_TOP = (62, 42, 92)       # backgrounds, top of the dusk gradient
DUSK_BOTTOM = (32, 20, 52)    # backgrounds, bottom
CREAM = (255, 246, 230)       # panels, frames, text fields
CREAM_SHADE = (242, 223, 194)  # panel shading, pressed panels
PETAL = (242, 123, 168)       # the main accent: buttons, selection
PETAL_LIGHT = (255, 179, 207)
PETAL_DARK = (201, 79, 130)
LEAF = (108, 196, 106)        # positive: check marks, progress stems
LEAF_LIGHT = (169, 227, 154)
LEAF_DARK = (62, 142, 74)
SUN = (255, 201, 74)          # highlights, gold, the progress bloom
SUN_DARK = (224, 154, 30)
SKY = (127, 200, 240)         # information
MIST = (184, 175, 192)        # disabled surfaces
MIST_DARK = (140, 131, 150)   # disabled text and lines
WHITE = (255, 255, 255)

# Geometry, in pixels of the 800 x 600 screen
OUTLINE = 2.0                 # outline of every drawn shape
RADIUS_SMALL = 6              # check boxes, text fields, thumbs
RADIUS = 12                   # buttons, tooltips
RADIUS_LARGE = 18             # dialogs, panels
SHADOW_OFFSET = (2, 3)        # drop shadow, towards the bottom right
SHADOW_ALPHA = 0.35           # drop shadow in INK

# Type: Comfortaa for titles and buttons, DejaVu Sans for body text
COMFORTAA_BOLD = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
DEJAVU_SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def rgb(c, alpha=1.0):
    """A colour as the 0..1 floats cairo takes."""
    return (c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, alpha)


def skin_color(c, alpha=255):
    """A colour as the skin writes it: red,green,blue,alpha."""
    return "%d,%d,%d,%d" % (c[0], c[1], c[2], alpha)
