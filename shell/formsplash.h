#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QSvgRenderer;
class QTimer;

// The start-up splash window: version, the distributor lines of the installation's Splash.txt
// and the legal lines, over the product's picture. Closes itself after six seconds, or at once
// on a click, a touch or a key.
class FormSplash : public QDialog
{
    Q_OBJECT

public:
    static constexpr int SplashTime = 6000; // ms

    explicit FormSplash(QWidget *parent = nullptr);
    ~FormSplash() override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Load();
    void ApplySplashFile();
    void LayoutControls();
    void CloseSplash();

    QLabel *lblVersion = nullptr;
    std::array<QLabel *, 5> lblDistributor{};
    QLabel *lblCopyRight = nullptr;
    QTimer *tmrSplash = nullptr;
    QSvgRenderer *m_picture = nullptr;
    int m_twipsPerPixel = 15;
};
