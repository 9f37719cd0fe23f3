#pragma once
// What the print module does (solvanter_print, next to the program): the print
// preview and the PDF output, through QPrinter and its preview dialog. It is
// loaded with the first preview or PDF (ProgramModule.h): linked into the
// program, Qt Print Support would be loaded before every start.

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

struct TPrintJob {
    QString title;   // of the preview dialog
    QString pdfName; // the file name "另存为PDF" suggests
    // Lays the document out for the device and prints it there.
    std::function<void(QPagedPaintDevice *device)> paint;
    // After "另存为PDF" printed to pdfPath; `dialog` is the preview.
    std::function<void(const QString &pdfPath, QWidget *dialog)> pdfSaved;
};

// The module's functions, and the version of this interface it must report.
constexpr int kPrintInterface = 1;
extern "C" {
using PrintPreviewFn = void (*)(const TPrintJob *job, QWidget *owner); // modal
using PrintPdfFn = void (*)(const TPrintJob *job, const QString *pdfPath);
}
