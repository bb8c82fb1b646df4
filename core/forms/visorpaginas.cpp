#include "core/forms/visorpaginas.h"

#include "platform/report/report.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <vector>

namespace nvx::core {

// The sheet of paper: the page's picture drawn at the viewer's zoom.
class VisorPaginas::Folha : public QWidget {
public:
    explicit Folha(VisorPaginas& visor) : QWidget(&visor), visor_(visor) { setObjectName(QStringLiteral("Folha")); }
    // Forgets the image: the pages were drawn again.
    void esquece() { pagina_ = 0; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The page is played onto an image of the sheet's size, kept while the page
        // and the zoom stay: a picture played straight onto the widget loses its texts
        // to the clips it recorded.
        const qreal dpr = devicePixelRatioF();
        const QSize tamanho = (QSizeF(size()) * dpr).toSize();
        if (imagem_.size() != tamanho || pagina_ != visor_.current_ || zoom_ != visor_.zoom_) {
            imagem_ = QImage(tamanho, QImage::Format_RGB32);
            imagem_.fill(Qt::white);
            pagina_ = visor_.current_;
            zoom_ = visor_.zoom_;
            if (const QPicture* pic = visor_.pagina(pagina_)) {
                QPainter ip(&imagem_);
                ip.setRenderHint(QPainter::Antialiasing);
                ip.setRenderHint(QPainter::TextAntialiasing);
                ip.scale(zoom_ * dpr, zoom_ * dpr);
                ip.drawPicture(0, 0, *pic);
            }
            imagem_.setDevicePixelRatio(dpr);
        }
        QPainter p(this);
        p.drawImage(e->rect().topLeft(), imagem_, QRectF(QPointF(e->rect().topLeft()) * dpr, QSizeF(e->rect().size()) * dpr));
    }

private:
    VisorPaginas& visor_;
    QImage imagem_;
    int pagina_ = 0;
    qreal zoom_ = 0;
};

VisorPaginas::VisorPaginas(QWidget* parent) : QScrollArea(parent), folha_(new Folha(*this))
{
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setWidget(folha_);
    redimensiona();
}

VisorPaginas::~VisorPaginas() = default;

void VisorPaginas::setReport(nvx::report::Report* report)
{
    report_ = report;
}

void VisorPaginas::updatePreview()
{
    desenhadas_.clear();
    folha_->esquece();
    pages_ = report_ ? report_->pageCount() : 0;
    static const qreal dpi = QPicture().logicalDpiX();
    tamanho_ = report_ ? report_->printedPageSize() * (dpi / 96.0) : QSizeF(794, 1123);
    current_ = pages_ > 0 ? std::clamp(current_, 1, pages_) : 0;
    pagina(current_);
    redimensiona();
    if (aoMudar)
        aoMudar();
}

void VisorPaginas::setCurrentPage(int page)
{
    if (page < 1 || page > pages_ || page == current_)
        return;
    current_ = page;
    pagina(current_);
    folha_->update();
    verticalScrollBar()->setValue(0);
    if (aoMudar)
        aoMudar();
}

void VisorPaginas::setZoomFactor(qreal zoom)
{
    zoom_ = std::clamp(zoom, 0.05, 10.0);
    redimensiona();
}

void VisorPaginas::fitInView()
{
    const QSizeF t = tamanhoPagina();
    if (t.isEmpty())
        return;
    const QSize area = viewport()->size();
    setZoomFactor(std::min(area.width() / t.width(), area.height() / t.height()));
}

void VisorPaginas::fitToWidth()
{
    const QSizeF t = tamanhoPagina();
    if (t.isEmpty())
        return;
    // The width left beside the vertical scroll bar the page will need.
    const int largura = viewport()->width() - verticalScrollBar()->sizeHint().width();
    setZoomFactor(std::max(1, largura) / t.width());
}

void VisorPaginas::redimensiona()
{
    folha_->resize((tamanhoPagina() * zoom_).toSize().expandedTo(QSize(1, 1)));
    folha_->update();
}

const QPicture* VisorPaginas::pagina(int page)
{
    if (!report_ || page < 1 || page > pages_)
        return nullptr;
    auto i = desenhadas_.find(page);
    if (i != desenhadas_.end())
        return &i->second;
    // The page asked for and those after it, in one run; the pages kept before go.
    desenhadas_.clear();
    const int ultima = std::min(pages_, page + PaginasPorVez - 1);
    std::vector<std::unique_ptr<QPainter>> pintores;
    for (int n = page; n <= ultima; ++n)
        desenhadas_[n];
    // The report's own progress hook is lent to the viewer for this drawing only.
    std::function<void(int)> antes = std::move(report_->onProgress);
    report_->onProgress = aoProgredir;
    struct Devolve {
        nvx::report::Report& r;
        std::function<void(int)>& antes;
        ~Devolve() { r.onProgress = std::move(antes); }
    } devolve{*report_, antes};
    report_->renderPages(page, ultima, [&](int n) -> QPainter* {
        auto d = desenhadas_.find(n);
        if (d == desenhadas_.end())
            return nullptr;
        pintores.push_back(std::make_unique<QPainter>(&d->second));
        return pintores.back().get();
    }, true);
    for (auto& p : pintores)
        p->end();
    return &desenhadas_[page];
}

} // namespace nvx::core
