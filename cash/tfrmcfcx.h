#pragma once
#include "cash/fechamentocaixa.h"
#include "cash/relatorioscaixa.h"
#include "core/forms/tfrmmodfiltro.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace nvx::core {
class Ampulheta;
class GrupoRadio;
class TFrmModRel;
struct PresetTela;
}

namespace nvx::cash {

struct TextosFCaixa;

// "Fechamento de Caixa": closes a register of the branch (page TabFCx: filter the
// register, preview, generate as pending and record as closed, or cancel a pending
// one), and is the criteria screen of the day's cash movement, the closing reprint
// and the sales map (TabRel), of the daily summary (TabResumo) and of the cheque and
// audit lists of a day or a closing. What it does is told by LblProcesso, set by the
// command that opened it.
class TFrmCFCx : public core::TFrmModFiltro {
public:
    explicit TFrmCFCx(QWidget* parent = nullptr);
    ~TFrmCFCx() override;

    QTabWidget* PC;
    QWidget *TabRel, *TabFCx, *TabResumo;
    QLabel *LblData, *LblCaixa, *LblNFecha;
    QLineEdit *EdData, *EdCaixa, *EdNFecha;
    core::GrupoRadio* rdgTipoRelatorio;
    QLineEdit *CxFecha, *DtFecha;
    QComboBox* UsFecha;
    QLabel *LblFechamento, *NrFecha, *LblAnterior, *CxAnterior;
    QPushButton *BtnFiltrar, *BtnCancelar, *BtnGravar;
    QLineEdit *DtInicio, *DtFim;

    QString vCFCgr, vNomeCGR;
    double vSaldo = 0;
    // The statement's layout: "RF", "DF", "RM", "DM", "MV".
    QString vTipoRel;

    MovimentoCaixa Mov;
    MapaVendas Mapa;
    db::Query ResMov;

    // The handler of both buttons ("Vis" for BtnVis, "Imp" for any other sender or none).
    void BtnVisClick(QObject* Sender) override;
    void VisRelatorio(const QString& tipo);
    void VisResumo(const QString& tipo);
    void VisFechamento(const QString& tipo);
    void VisCheques(const QString& tipo);
    void VisAuditoria(const QString& tipo);
    void BtnFiltrarClick();
    void BtnGravarClick();
    void BtnCancelarClick();
    // Only digits and backspace: any other key becomes 0 (dropped).
    static void EdCaixaKeyPress(QChar& Key);
    static void EdNFechaKeyPress(QChar& Key) { EdCaixaKeyPress(Key); }

    void ImpMini_FCaixa(const QString& tipo, const TextosFCaixa& textos);
    void ImpMini_Resumo(const QString& tipo, const QString& titulo);

    // What the command or the event screen set before showing it (or instead).
    void AplicaPreset(const core::PresetTela& preset);

    // Shows a banded report; the preview unless replaced (the tests keep the document).
    static std::function<void(core::TFrmModRel&)> Apresenta;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void criaComponentes();
    void apresenta(core::TFrmModRel& relatorio);
    // The statement on the receipt printer or as the banded report.
    void extrato(const QString& tipo, const TextosFCaixa& textos, const QString& layout, MapaVendas* mapa,
                 core::Ampulheta& ampulheta);
    // A ticket composed at the viewer's width, shown ("Vis") or printed.
    void cupom(const QString& tipo, const std::function<QStringList(int largura)>& texto);
    bool miniImpressora() const;
    // The date of a date field; null after "Data inválida" when it cannot be read.
    QDate dataDe(QLineEdit* campo);
    QString empresa() const;
    // Title and details of a stored closing.
    void textosDoFechamento(const Fechamento& f, QString& titulo, QString& detalhes) const;
    std::optional<Fechamento> fechamento_;
};

} // namespace nvx::cash
