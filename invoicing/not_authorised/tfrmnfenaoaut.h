#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "invoicing/not_authorised/acoesnaoautorizada.h"

#include <memory>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace nvx::invoicing {

class CarregaNFe;

// "Notas Não Autorizadas": the documents of the branch that the tax authority did not
// authorise (status 9), each settled from here: viewed as it would be issued, issued
// again, consulted, recorded as denied, voided, recovered from the authority, a SAT
// coupon's sale cancelled, or its XML looked at.
class TFrmNFENAOAUT : public core::TFrmModFiltro {
public:
    explicit TFrmNFENAOAUT(QWidget* parent = nullptr);
    ~TFrmNFENAOAUT() override;

    void FormCreate();
    void FormClose();
    // The list again from the database; the same note stays selected when listed.
    void AbreLista();
    bool TemNotas() const { return !NFE.empty(); }

    void BtnImpClick();
    void BtnConsultaClick();
    void BtnXMLClick();
    void BtnDenegarClick();
    void BtnInutilizaClick();
    void BtnRecuperarXMLClick();
    void BtnCancSATClick();
    void btnAtualizarClick();

    // The party letter and the document's kind name of the selected note.
    QString SelecionaCF() const;
    QString AchaTipoNF();
    // Takes the selected document off (with the denial row when `denegada`).
    void RetiraNota(bool denegada = false);

    // The listed documents, in the grid's order, and the selected one (null when
    // the list is empty).
    std::vector<NotaNaoAutorizada> NFE;
    std::vector<QString> Nomes;
    const NotaNaoAutorizada* Atual() const;

    QTableView* Grid;
    // The grid's current row (-1 when none) and the row made current.
    int LinhaAtual() const;
    void SelecionaLinha(int linha);
    QPlainTextEdit* DBMemo1;
    QPushButton* BtnConsulta;
    QPushButton* BtnXML;
    QPushButton* BtnDenegar;
    QPushButton* BtnRecuperarXML;
    QPushButton* BtnInutiliza;
    QPushButton* BtnCancSAT;
    QPushButton* btnAtualizar;

    QString vTpNF, vTipoNF;
    // The loading of the last "Visualizar" or "Emitir".
    std::unique_ptr<CarregaNFe> Carga;

protected:
    void BtnVisClick(QObject* Sender) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The entry checks of an action; false after their message.
    bool confere(const QString& acao);
    // The status question of an action that asks the authority first.
    bool perguntaStatus(AcaoStatus acao);
    void fechaSeVazia();
    AcoesNaoAutorizada acoes() const;
    void mostraRetorno();

    class Modelo;
    Modelo* modelo_;
};

} // namespace nvx::invoicing
