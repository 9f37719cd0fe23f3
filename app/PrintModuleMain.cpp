// The print module: what the program asks of Qt Print Support (see PrintModule.h).

#include "PrintModule.h"

#include <QAction>
#include <QFileDialog>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace {

// A4 with 15 mm margins, at the printer's high resolution.
void setUp(QPrinter &printer)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

void printPdf(const TPrintJob &job, const QString &pdfPath)
{
    // Each PDF gets a printer of its own, set up the same way as the preview's.
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    job.paint(&printer);
}

} // namespace

// The loader compares this number with the interface it expects and refuses the module on a
// mismatch.
extern "C" Q_DECL_EXPORT int solvanter_print_interface()
{
    return kPrintInterface;
}

extern "C" Q_DECL_EXPORT void solvanter_print_pdf(const TPrintJob *job, const QString *pdfPath)
{
    // Both pointers are dereferenced as given, so neither may be null.
    printPdf(*job, *pdfPath);
}

extern "C" Q_DECL_EXPORT void solvanter_print_preview(const TPrintJob *job, QWidget *owner)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer);
    QPrintPreviewDialog dialog(&printer, owner);
    dialog.setWindowTitle(job->title);
    dialog.resize(1000, 800);
    // The preview emits paintRequested each time it needs the pages, and the job lays them out
    // again on that printer.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [job](QPrinter *p) { job->paint(p); });
    // The PDF action is added only when the dialog has a toolbar child; without one, the preview
    // has no such button.
    if (auto *bar = dialog.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *pdf = bar->addAction(QStringLiteral("另存为PDF"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&dialog, job] {
            const QString file = QFileDialog::getSaveFileName(&dialog, QStringLiteral("另存为PDF"), job->pdfName,
                                                              QStringLiteral("PDF (*.pdf)"));
            // An empty name means the save dialog was cancelled, and nothing is written.
            if (file.isEmpty())
                return;
            printPdf(*job, file);
            // pdfSaved is optional, and the preview stays open after it runs.
            if (job->pdfSaved)
                job->pdfSaved(file, &dialog);
        });
    }
    dialog.exec();
}
