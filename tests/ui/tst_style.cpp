// The program's look: what a clerk must be able to read in it.
#include "MainForm.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace TestSupport;

class TestStyle : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void highlightedListRowIsReadable();
    void disabledBoxesLookDisabled();

private:
    std::unique_ptr<ProgramFolder> m_folder;
};

void TestStyle::initTestCase()
{
    m_folder = std::make_unique<ProgramFolder>(0);
    LoadStyleSheet();
    QVERIFY(!qApp->styleSheet().isEmpty());
}

// Distance between two colours, 0..765.
static int distance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

void TestStyle::highlightedListRowIsReadable()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("110000=北京市"), QStringLiteral("320000=江苏省"), QStringLiteral("330000=浙江省")});
    combo->setCurrentIndex(1);
    layout->addWidget(combo);
    window.resize(300, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(combo->model()->index(1, 0));
    QTest::qWait(50);
    const QRect row = view->visualRect(view->currentIndex());
    QVERIFY(!row.isEmpty());
    const QImage image = view->viewport()->grab(row).toImage();

    // The row's ground is the colour at its edge; its text must stand out from it
    // as clearly as in the rows that are not highlighted.
    const QRgb ground = image.pixel(1, image.height() / 2);
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = qMax(strongest, distance(image.pixel(x, y), ground));
    QVERIFY2(strongest > 300, qPrintable(QStringLiteral("highlighted row text contrast %1").arg(strongest)));
    // And the highlight is visible: the row is not drawn on the list's own white.
    QVERIFY2(distance(ground, qRgb(255, 255, 255)) > 100, "highlighted row has no highlight");
    combo->hidePopup();
}

void TestStyle::disabledBoxesLookDisabled()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *on = new QLineEdit(QStringLiteral("可填"), &window);
    auto *off = new QLineEdit(QStringLiteral("可填"), &window);
    off->setEnabled(false);
    layout->addWidget(on);
    layout->addWidget(off);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage a = on->grab().toImage(), b = off->grab().toImage();
    const QPoint inside(on->width() - 6, on->height() / 2); // right of the text, inside the frame
    QVERIFY2(distance(a.pixel(inside), b.pixel(inside)) > 20, "a disabled box has the enabled box's ground");
}

QTEST_MAIN(TestStyle)
#include "tst_style.moc"
