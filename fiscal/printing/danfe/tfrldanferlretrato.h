#pragma once
#include "fiscal/printing/danfe/tfrldanferl.h"
#include "platform/db/memdataset.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <vector>

namespace nvx::report {
class ReportBand;
class ReportElement;
struct ReportContext;
}

namespace nvx::danfe {

// The A4 portrait DANFE of one NF-e. Its bands, in print order:
//   page header  rlbMarcaDagua (no height: the watermark, behind everything),
//                rlbReciboHeader or rlbReciboHeaderBarra and rlbDivisaoRecibo
//                (page 1, the stub at the top), rlbEmitente (every page);
//   first page   rlbDestinatario, rlbRetirada, rlbEntrega, rlbFaturaReal,
//                rlbFatura (+ its lines), rlbPagamentoReal (+ lines),
//                rlbImposto, rlbTransp (+ a line per further volume), each on
//                its condition, then the item header of page 1;
//   every page   rlbCanceladaDenegada, rlbAvisoContingencia and
//                rlbCabecalhoItens above the items (later pages: the
//                continuation title);
//   items        subItens with the information row rlbInfAdProd;
//   summary      rlbContinuacaoInformacoesComplementares (+ its lines);
//   page footer  rlbISSQN and rlbDadosAdicionais on page 1, aligned to the page
//                bottom, followed by rlbDivisaoRecibo and the stub with prRodape.
// Blocks of many lines (instalments, payments, volumes, the continuation text)
// print a line at a time, so that a block taller than what is left of a page
// goes on to the next one, cut between lines.
class TfrlDANFeRLRetrato : public TfrlDANFeRL {
public:
    TfrlDANFeRLRetrato(const TNvNFeDANFeRL& danfe, const nfe::TNFe& NFe);
    ~TfrlDANFeRLRetrato() override;

    // The texts of the font scheme, each of one class.
    enum Classe { clLegenda, clTitulo, clValor, clConsulta, clInformacoes, clRazaoSocial, clCanhoto, clOutro };

protected:
    void RLNFeBeforePrint() override;

private:
    // Building the bands.
    void Desenhar();
    void DesenharCanhoto(report::ReportBand*& anterior);
    void DesenharEmitente(report::ReportBand& banda);
    void DesenharBlocos();
    // A block of entries four to a line (instalments, payments): its title and
    // grey caption row, then one band a line over `linhas`; `valor` gives the
    // text of field `campo` of entry `indice`.
    void DesenharLista(report::ReportBand*& anterior, const QString& nome, const QString& titulo,
                       const QStringList& legendas, const QList<qreal>& larguras, db::MemDataSet& linhas,
                       const QString& conjunto, int entradas, std::function<QString(int indice, int campo)> valor);
    void DesenharItens(report::ReportBand*& anterior);
    void DesenharRodape();
    report::ReportBand& Faixa(report::ReportBand*& anterior, const QString& nome, qreal altura);
    report::ReportElement& Texto(report::ReportBand& banda, const QString& nome, const QRectF& area, Classe classe,
                                 Qt::Alignment alinhamento, const QString& texto = {});
    // A titled cell: its frame, its caption at the top and its value `nome`.
    report::ReportElement& Celula(report::ReportBand& banda, const QString& nome, const QString& legenda,
                                  const QRectF& area, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignBottom);
    report::ReportElement& Linha(report::ReportBand& banda, const QString& nome, const QRectF& area);
    report::ReportElement& Elemento(const QString& nome) const;
    void Definir(const QString& nome, const QString& texto) const;

    // The preparation steps.
    void PrepararLogoEMarca();
    void PrepararSituacao();
    void AplicarFontes();
    void PreencherIdentificacao();
    void PreencherEmitente();
    void PreencherDestinatario();
    void PreencherImpostos();
    void PreencherISSQN();
    void PreencherTransporte();
    void PreencherLocais();
    void PreencherFaturas();
    void LegendasItens();
    void DividirInformacoes();
    void PosicionarCanhoto();
    void ExpandirInformacoes();
    void PosicionarMarcaDagua();

    // Printing.
    void PrepararItem(report::ReportBand& banda);

    std::vector<std::pair<report::ReportElement*, Classe>> textos_;
    db::MemDataSet mestre_, itens_, duplicatas_, pagamentos_, volumes_, continuacao_;
    QStringList linhasContinuacao_;
    QStringList valoresItem_;          // the row being printed, a text a column
    QString infoItem_;                 // and its information row
    QImage logo_;
    QImage marcaDagua_;
    int item_ = 0;
    bool totalLiquido_ = false;        // this print's reading of ImprimeTotalLiquido
    bool itensIniciados_ = false;      // the item header of page 1 has printed
    qreal alturaLinhaItem_ = 12;
    qreal topoCabecalhoItens_ = 0;     // on page 1, from the page's top margin
};

} // namespace nvx::danfe
