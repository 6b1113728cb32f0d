#pragma once

#include "chart/chart_drawing.h"

#include <QObject>
#include <QPainter>
#include <QSize>
#include <QWidget>

namespace calvane {

// Paints a page of a chart's drawing as it stands, shape by shape, in its own units (Qt's
// device-independent pixels, which the drawing's units are).
void paintChartPage(QPainter& painter, const chart::ChartPage& page);

// One page of a chart, at its own size, for a scroll area to hold.
class ChartPageView : public QWidget {
    Q_OBJECT
  public:
    explicit ChartPageView(QWidget* parent = nullptr) : QWidget(parent) {}

    // The page, on the drawing's background.
    void setPage(chart::ChartPage page, chart::Colour background);
    const chart::ChartPage& page() const { return m_page; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    chart::ChartPage m_page;
    chart::Colour m_background;
};

} // namespace calvane
