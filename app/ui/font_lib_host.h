#pragma once
// What the "Font LIB option" dialog and the font library run need of the
// window they work for, and nothing more.

#include "batch/lib_options.h"
#include "output/conversion.h"
#include "output/output_state.h"
#include "raster/render_text.h"
#include "settings/settings.h"

#include <QString>

class QObject;
class WorkPicture;

class FontLibHost {
  public:
    virtual ~FontLibHost() = default;

    // The working picture the samples are drawn into; null once the window has closed.
    virtual WorkPicture *LibPicture() = 0;
    // The settings and the output state the documents are made with.
    virtual Settings &LibSettings() = 0;
    virtual OutputState &LibOutput() = 0;
    // The character set list as a list (every line break a CR LF pair).
    virtual QString LibListText() = 0;
    // Where a BIN run writes its library.
    virtual QString LibBinFile() const = 0;
    // The rasteriser's settings as the character input page shows them now.
    virtual RenderSettings LibRenderSettings() = 0;

    // Empties the character input, so that documents quote the character alone.
    virtual void ClearCharInput() = 0;
    // Redraws the canvas and the previews after the picture changed.
    virtual void RepaintPicture() = 0;
    // Shows a document in the output pane and the status bar; throws its error.
    virtual void ShowDocument(const FontDocument &document) = 0;
    // The export file browser, started empty; the chosen file or empty.
    virtual QString AskExportFile() = 0;
    // The font file a run of `format` writes, kept for the session,
    // and the file browser that picks it (empty when cancelled).
    virtual QString &LibFontFilePath(LibFormat format) = 0;
    virtual QString AskFontFile(LibFormat format) = 0;
    // The hand fixes file every run from the window applies (empty: none).
    virtual QString LibFixesFile() = 0;
    // The font chooser over the rendering font; true when a font was taken.
    virtual bool ChooseRenderFont(QObject *sender) = 0;
};
