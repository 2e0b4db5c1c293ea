// The drawing library's types that the host's records and interfaces name. Only the files
// that draw include the library's own header: the Windows test build's host has no drawing
// library (SOLVANE_HOST_DRAWING is 0 there), and its records hold none of these.
#pragma once

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;
