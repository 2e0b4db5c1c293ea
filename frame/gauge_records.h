// The records through which a module and the host's panel system meet: the module's two
// exports, the gauge header, the element kinds, mouse areas, token readings and the
// service codes. Field order is the host's; a 32-bit build has exactly the host's word
// layout (checked below), a 64-bit build the same fields with 64-bit pointers.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct ElementHeader;
struct GaugeHeader;
struct StringElementRecord;
struct MouseArea;
struct TokenVar;
struct PanelServices;

// Every record is packed to 4 bytes, so 64-bit floats sit at word offsets as the host lays them out.
#pragma pack(push, 4)

struct PixelPoint { std::int32_t x, y; };
struct PixelSize { std::int32_t width, height; };

// ----- service codes -------------------------------------------------------------------------------
enum ServiceCode : std::int32_t {
    PreQuery = 0, PostQuery = 1,
    PreInstall = 2, PostInstall = 3,
    PreInitialize = 4, PostInitialize = 5,
    PreUpdate = 6, PostUpdate = 7,
    PreGenerate = 8, PostGenerate = 9,
    PreDraw = 10, PostDraw = 11,
    PreKill = 12, PostKill = 13,
    ConnectToWindow = 14, Disconnect = 15,
};

// ----- token readings ------------------------------------------------------------------------------
// Host type words written into TokenVar::type by initialize_var / lookup_var.
enum TokenType : std::int32_t { TokenTypeNone = 0, TokenTypeInteger = 1, TokenTypeFloat = 2, NamedVarType = 19 };

union TokenValue {
    double d;          // floating-point tokens
    std::int32_t n;    // integer tokens, in the low half
    std::uint32_t u;
};

struct TokenVar {
    std::int32_t token;     // token number, set by the module (0: none)
    void* storage;          // host; for a named variable, the publisher's 32-bit integer
    std::int32_t type;      // host type word (TokenType)
    TokenValue value;       // current value
    TokenValue previous;    // previous value
};

// ----- callbacks -----------------------------------------------------------------------------------
// Every callback the host calls crosses a C boundary: the types say `noexcept`, so a module
// function that could let an exception out does not even convert to them. The host's own
// entries (panel_services.h) say `noexcept` too, so a routine that only forwards to one of
// them still ends in a plain jump.
using GaugeCallback = void (*)(GaugeHeader* gauge, std::int32_t service, std::uint32_t extraData) noexcept;
using MouseCallback = std::int32_t (*)(PixelPoint* relative, std::uint32_t eventBits) noexcept;
using GaugeRoutine = std::int32_t (*)() noexcept;
using GaugeArgRoutine = std::int32_t (*)(std::uint32_t arg) noexcept;
using ModuleRoutine = void (*)() noexcept;
// A string element's text callback: fills the element's text buffer; the result is stored
// as the element's value.
using TextCallback = double (*)(StringElementRecord* element) noexcept;

// Value callbacks receive the element (current header) or the element's token source
// record (older header), which the callback may overwrite before returning.
union ValueCallback {
    double (*element)(ElementHeader* element) noexcept;
    double (*reading)(TokenVar* reading) noexcept;
};

// ----- image records (host) ------------------------------------------------------------------------
// Attached by the host to each element with a bitmap at install: its size and a drawing
// context over the element's own pixels (0x00RRGGBB, top-down), which a gauge drawing its
// own picture may paint into.
struct ImageRecord {
    PixelSize size;
    // What draws on these pixels: a plat::Surface in panelhost, the bitmap's device context in
    // the simulator (platform/drawing_context.h maps either to a Surface).
    void* drawingContext;
    std::uint32_t* pixels;
    std::int32_t stride;    // bytes per row
};

// ----- elements ------------------------------------------------------------------------------------
enum ElementKind : std::int32_t {
    StaticImage = 0, Needle = 1, StringElement = 2, Slider = 3, Icon = 4, MovingImage = 5, Sprite = 6,
};

constexpr std::int32_t NoResource = -1;  // all ones: an element without a bitmap

// Image flags the host acts on.
constexpr std::uint32_t ImageTransparent = 0x00000001u;  // colour key: black pixels are not drawn
constexpr std::uint32_t ImageErase = 0x00000002u;
constexpr std::uint32_t ImageLit = 0x00000004u;           // drawn lit when the panel lights are on
constexpr std::uint32_t ImageNoBlending = 0x00000010u;
constexpr std::uint32_t ImageHidden = 0x40000000u;        // the element is not drawn (those below keep their own flags)
constexpr std::uint32_t ImageNoRedraw = 0x80000000u;      // cleared: the host redraws the element

// (host failure number, host action number, 0); a list ends with an all-zero record.
struct FailureRecord { std::int32_t failure, action, reserved; };

struct ElementHeader {
    std::int32_t kind;                 // ElementKind
    std::int32_t resourceId;           // bitmap resource, or NoResource
    PixelPoint position;               // relative to the parent
    PixelPoint previousPosition;       // host
    PixelPoint offset;                 // pivot or origin inside the bitmap (a needle's centre)
    GaugeHeader* gauge;                // host
    ElementHeader* previous;           // host
    ElementHeader** next;              // null-terminated list drawn on top of this element, or null
    const FailureRecord* failures;
    std::uint32_t imageFlags;
    std::uint32_t specialFlags;
    std::uint32_t reserved;
    ImageRecord* image;                // host: the bitmap's image record, attached at install
};

struct StaticImageElement {
    ElementHeader header;
};

// A point of a needle's bending table: a pixel of the background and the value the needle
// shows when it points there. The host fills `degrees` at install.
struct NeedlePoint {
    PixelPoint point;
    double value;
    double degrees;
};

struct NeedleElement {
    ElementHeader header;
    TokenVar source;
    ValueCallback callback;
    NeedlePoint* table;                // null: the value is the angle in degrees
    std::int32_t tableCount;
    double rateLimit;                  // largest turn per frame in degrees, 0 for none
    PixelPoint farEnd;                 // a point near the needle's far end (host format; not read)
};

struct StringElementRecord {
    ElementHeader header;
    TokenVar sources[3];
    TextCallback callback;             // fills `text`; the result is stored as the value
    PixelSize box;
    const char* fontName;
    std::int32_t fontWeight;
    std::int32_t charset;
    std::uint32_t textColour, backgroundColour, highlightColour;  // 0x00RRGGBB
    std::uint32_t drawFlags;           // Windows text-drawing flags (alignment, single line)
    std::int32_t maxChars;
    char* text;                        // module buffer of maxChars + 1 bytes
    double value;                      // host: the callback's result
};

struct SliderAxis {
    TokenVar source;
    ValueCallback callback;
    double scale;
};

struct SliderElement {
    ElementHeader header;
    SliderAxis x, y;
};

struct IconElement {
    ElementHeader header;
    TokenVar source;
    ValueCallback callback;            // null: the reading is the picture index
    std::int32_t switchType;
    std::int32_t imageCount;
    const std::int32_t* pictureIds;    // resource of each picture; null: consecutive from resourceId
};

struct MovingAxis {
    TokenVar source;
    ValueCallback callback;
    double minimum, maximum;
};

struct MovingImageElement {
    ElementHeader header;
    MovingAxis x, y;
    std::int32_t maskResourceId;       // the second image, which the first moves under
    ImageRecord* mask;                 // host
};

struct SpriteAxis {
    TokenVar source;
    ValueCallback callback;
    double scale;
};

struct SpriteElement {
    ElementHeader header;
    SpriteAxis x, y, rotation;
    PixelPoint textureCentre;
    float textureScaleX, textureScaleY;
    std::int32_t maskResourceId;
    ImageRecord* mask;                 // host
};

// ----- mouse areas ---------------------------------------------------------------------------------
enum MouseAreaKind : std::int32_t { MouseEnd = 0, MouseParent = 1, MouseChild = 2, MouseEndParent = 3, MouseTooltip = 4 };

constexpr std::int32_t NoCursor = -1;
constexpr std::int32_t CursorUpArrow = 1, CursorDownArrow = 2, CursorHand = 5;

constexpr std::uint32_t MouseLeftSingle = 0x20000000u;
constexpr std::uint32_t MouseRightSingle = 0x80000000u;
constexpr std::uint32_t MouseLeftDrag = 0x00800000u;
constexpr std::uint32_t MouseLeftRelease = 0x00020000u;
constexpr std::uint32_t MouseRepeat = 0x00200000u;

union MouseAction {
    MouseCallback callback;
    const char* tooltip;               // for MouseTooltip entries
};

struct MouseArea {
    std::int32_t kind;                 // MouseAreaKind
    std::int32_t x, y, width, height;  // a child relative to its parent; a 0 x 0 parent covers the gauge
    std::int32_t cursor;               // NoCursor or a cursor number
    std::int32_t helpId;
    std::uint32_t eventMask;
    std::uint32_t keyEvent;            // fired by the host on a click, 0 for none
    MouseAction action;
    void* tooltipArgs;
};

// ----- gauge header --------------------------------------------------------------------------------
constexpr std::int32_t CurrentHeaderVersion = 0x320;
constexpr std::int32_t OlderHeaderVersion = 0x262;

struct GaugeHeader {
    std::int32_t version;              // 1
    const char* name;                  // 2
    ElementHeader** elementRoot;       // 3
    GaugeRoutine query;                // 4
    GaugeArgRoutine install;           // 5
    GaugeRoutine initialize;           // 6
    GaugeRoutine update;               // 7
    GaugeArgRoutine generate;          // 8
    GaugeRoutine draw;                 // 9
    GaugeRoutine kill;                 // 10
    std::uint32_t reserved11;
    std::int32_t designWidthMm;        // 12
    std::int32_t designHeight;         // 13
    std::int32_t adjustX, adjustY;     // 14, 15
    std::uint32_t reserved16, reserved17;
    std::int32_t positionX, positionY; // 18, 19: host
    std::uint32_t reserved20;
    MouseArea* mouseList;              // 21
    GaugeCallback callback;            // 22
    std::uint32_t userData;            // 23
    const char* parameters;            // 24: host, before PreInstall
    std::uint32_t reserved25, reserved26, reserved27;
    std::int32_t pixelWidth, pixelHeight;  // 28, 29: host
    std::uint32_t reserved30, reserved31, reserved32;
};

// ----- module exports ------------------------------------------------------------------------------
constexpr std::int32_t ModuleId = 0x13;
constexpr std::uint32_t CurrentModuleVersion = 0x800;
constexpr int MaxGaugesPerModule = 24;

struct Linkage {
    std::int32_t moduleId;
    ModuleRoutine moduleInit;
    ModuleRoutine moduleDeinit;
    std::uint32_t status;
    std::uint32_t reserved;
    std::uint32_t moduleVersion;
    GaugeHeader* gauges[MaxGaugesPerModule + 1];  // ends with a null entry
};

constexpr std::uint32_t PanelServicesImportId = 0x0F;

struct ImportEntry {
    std::uint32_t id;
    PanelServices* services;
};

struct ImportTable {
    ImportEntry panels;  // {0x0F, written by the host}
    ImportEntry end;     // {0, 0}
};

// The module's bitmaps, carried inside the module (the one further export on Linux).
struct ResourceBitmap {
    std::int32_t id;
    std::int32_t width, height;
    const unsigned char* png;
    std::uint32_t pngSize;
    const char* svg;        // the art the bitmap was rendered from (nullptr: none carried), so
    std::uint32_t svgSize;  // that a host drawing it larger can render it at the drawn size
};

struct ResourceTable {
    std::uint32_t count;
    const ResourceBitmap* bitmaps;
};

#pragma pack(pop)

}  // extern "C"

// ----- layout checks -------------------------------------------------------------------------------
// A 32-bit build must match the host's word layout exactly. On 64-bit Linux pointers take
// two words and the same fields follow in the same order.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(TokenVar) == 28 && offsetof(TokenVar, value) == 12 && offsetof(TokenVar, previous) == 20);
static_assert(sizeof(MouseArea) == 11 * 4);
static_assert(sizeof(FailureRecord) == 12);
static_assert(sizeof(ElementHeader) == 16 * 4 && offsetof(ElementHeader, imageFlags) == 12 * 4);
static_assert(sizeof(GaugeHeader) == 32 * 4);
static_assert(offsetof(GaugeHeader, designWidthMm) == 11 * 4);
static_assert(offsetof(GaugeHeader, mouseList) == 20 * 4 && offsetof(GaugeHeader, callback) == 21 * 4);
static_assert(offsetof(GaugeHeader, parameters) == 23 * 4 && offsetof(GaugeHeader, pixelWidth) == 27 * 4);
static_assert(offsetof(Linkage, moduleVersion) == 5 * 4 && offsetof(Linkage, gauges) == 6 * 4);
static_assert(sizeof(ImportTable) == 16);
static_assert(sizeof(NeedlePoint) == 24);
#else
static_assert(sizeof(void*) == 8, "64-bit build: pointers are two words");
static_assert(sizeof(TokenVar) == 32 && offsetof(TokenVar, value) == 16 && offsetof(TokenVar, previous) == 24);
static_assert(sizeof(MouseArea) == 9 * 4 + 2 * 8);
static_assert(offsetof(GaugeHeader, parameters) > offsetof(GaugeHeader, userData));
static_assert(offsetof(Linkage, gauges) == 4 + 2 * 8 + 3 * 4);
#endif
