#pragma once
// TMain_Form: the program's only top-level window. One page of Top_Page is
// shown at a time; the window's own commands move between them.

#include <QMainWindow>

class QLabel;
class QPushButton;
class QStackedWidget;

class TMain_Form : public QMainWindow
{
    Q_OBJECT
public:
    enum Page { HomeList = 0, Input = 1, Query = 2, Start = 3, ReportList = 4, ReportInput = 5, ReportSummary = 6 };

    explicit TMain_Form(QWidget *parent = nullptr);
    ~TMain_Form() override;

    QStackedWidget *topPage() const { return m_topPage; }
    void showPage(Page page);
    // Rewrites the three status-bar panels from the program-wide values.
    void WriteStatusBar();
    // True when the work year and region are set; otherwise says so.
    bool ReadinessCheck();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildStartPage();
    void placeStartPanel();

    QStackedWidget *m_topPage = nullptr;
    QWidget *m_startPanel = nullptr;
    QLabel *m_yearPanel = nullptr;
    QLabel *m_regionPanel = nullptr;
    QLabel *m_userPanel = nullptr;
    bool m_switching = false;
};

extern TMain_Form *Main_Form;

// Loads res/style.qss of the program folder into the application when present.
void LoadStyleSheet();
