#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

// Touch sizing: command buttons and fonts grow with the screen's width in pixels. Sizes are in
// twips; the widget setters convert them to pixels with the screen's twips per pixel.
class ScreenRes
{
public:
    // Whether any machine context is open, asked on screens wider than 800 pixels. The default
    // asks the context server; tests replace it.
    using ContextQuery = std::function<bool()>;
    static void SetContextQuery(ContextQuery query);

    // Screen width in twips and twips per pixel, as 16-bit numbers.
    void Initialize(qint16 iScreenWidth, qint16 iScreenTwips);
    // Initialize for the primary screen.
    void InitializeForScreen();

    float XAspect() const { return m_xAspect; }
    void SetXAspect(float value) { m_xAspect = value > 0 ? value : 1.0f; }
    float YAspect() const { return m_yAspect; }
    void SetYAspect(float value) { m_yAspect = value > 0 ? value : 1.0f; }
    bool TouchScreen() const { return m_touchScreen; }
    void SetTouchScreen(bool value) { m_touchScreen = value; }
    float SCALEFACTOR() const { return m_scaleFactor; }
    qint16 ScreenWidthPix() const { return m_screenWidthPix; }
    qint16 ScreenTwips() const { return m_screenTwips; }

    qint16 CmdButtonWidth() const;
    qint16 CmdButtonHeight() const;
    qint16 PicButtonWidth() const;
    qint16 PicButtonHeight() const;
    qint16 CmdButtonFontSize() const;
    qint16 LabelFontSize() const;
    qint16 TitleFontSize() const;

    void SetCommand(QWidget *c) const;
    void SetLabel(QWidget *c) const;
    void SetAllCommands(QWidget *form) const;
    void SetAllLabels(QWidget *form) const;

    // Twips to pixels on this screen.
    int Pixels(double twips) const;

    // Rounds to the nearest whole number, halves to even.
    static qint16 RoundEven(double value);
    // The primary screen's width in twips and twips per pixel (1440 / logical dpi).
    static qint16 ScreenWidthTwips();
    static qint16 TwipsPerPixel();
    static qint16 ScreenHeightTwips();

private:
    qint16 m_screenWidthPix = 640;
    qint16 m_screenTwips = 15;
    float m_scaleFactor = 1.0f;
    qint16 m_titleFontSize = 18;
    qint16 m_labelFontSize = 10;
    qint16 m_cmdButtonFontSize = 8;
    qint16 m_baseButtonHeight = 540;
    qint16 m_baseButtonWidth = 825;
    qint16 m_basePicButtonHeight = 840;
    qint16 m_basePicButtonWidth = 2400;
    float m_xAspect = 1.0f;
    float m_yAspect = 1.0f;
    bool m_touchScreen = true;
};
