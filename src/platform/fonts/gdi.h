#pragma once
// The GDI subset the framework's system fonts use, over FreeType and fontconfig: fonts made from
// a face name (Windows face names map to installed faces, see face_map.h), device contexts with
// a selected font, bitmap and brush, text metrics, measuring, and antialiased text drawn into
// 32-bit top-down DIB sections.
//
// Handles are pointers to our own objects; stock objects are never deleted. A null handle is
// accepted everywhere and fails quietly.
#include "platform/win32/windows_types.h"

typedef void* HDC;
typedef void* HGDIOBJ;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HBITMAP;
typedef DWORD COLORREF;
typedef wchar_t* LPWSTR;

#define LF_FACESIZE 32
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define RUSSIAN_CHARSET 204
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define ANTIALIASED_QUALITY 4
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define DT_SINGLELINE 0x00000020u
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u
#define TRANSPARENT 1
#define OPAQUE 2
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define DIB_RGB_COLORS 0
#define BI_RGB 0

struct LOGFONTA {
    LONG lfHeight;  // < 0: character (em) height; > 0: cell height; 0: a default size
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // < 0: top-down rows
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// a * b / c rounded to the nearest, in 64 bits; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Device contexts: a window's (the screen's for any window here) and memory contexts. Both
// report 96 dots per inch.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);

// Null when no installed face can serve the font.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirectA(const LOGFONTA* logFont);
// A font's LOGFONTA; returns the bytes written, 0 for other objects or a short buffer.
int GetObjectA(HGDIOBJ object, int size, void* buffer);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// With DT_CALCRECT: sets the rectangle's right and bottom to hold the text (lines split at line
// feeds unless DT_SINGLELINE) and returns its height. "&" prefixes are never interpreted.
int DrawTextExW(HDC dc, LPWSTR text, int count, RECT* rect, UINT format, void* params);

// A 32-bit BI_RGB section, zeroed; *bits receives its pixels (blue byte first).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Fills with the selected brush (a null brush fills nothing).
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);  // 0x00BBGGRR
// Draws the characters with the top of their cell at y, antialiased, in the text colour, into
// the selected DIB section; the background is left as it is.
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
BOOL GdiFlush();
