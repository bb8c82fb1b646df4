#pragma once
#include <QPicture>
#include <QScrollArea>
#include <QSizeF>
#include <functional>
#include <map>

namespace nvx::report {
class Report;
}

namespace nvx::core {

// Shows one page of a report at a time, at a zoom, and draws only the pages it is
// asked for: a report of thousands of pages opens on its first page at the cost of
// counting its pages and laying out the first few. The pages near the one shown
// are drawn in the same run and kept, so stepping through them is immediate.
class VisorPaginas : public QScrollArea {
public:
    explicit VisorPaginas(QWidget* parent = nullptr);
    ~VisorPaginas() override;

    // The report shown (null: none); its pages are counted again by updatePreview.
    void setReport(nvx::report::Report* report);
    // Counts the pages again, forgets the pages drawn and draws the current one.
    void updatePreview();

    int pageCount() const { return pages_; }
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    qreal zoomFactor() const { return zoom_; }
    void setZoomFactor(qreal zoom);
    void fitInView();
    void fitToWidth();

    // Called whenever the page shown or the count of pages changes.
    std::function<void()> aoMudar;
    // The progress of each drawing of pages, in percent, 100 at its end.
    std::function<void(int percent)> aoProgredir;

    // How many pages one run draws and keeps around the page asked for.
    static constexpr int PaginasPorVez = 10;

private:
    class Folha;

    const QPicture* pagina(int page);
    QSizeF tamanhoPagina() const { return tamanho_; }   // in screen pixels at 100 %
    void redimensiona();

    nvx::report::Report* report_ = nullptr;
    Folha* folha_;
    std::map<int, QPicture> desenhadas_;
    QSizeF tamanho_{794, 1123};   // taken with the count: a roll's size needs a run
    int pages_ = 0;
    int current_ = 0;
    qreal zoom_ = 1.0;
};

} // namespace nvx::core
