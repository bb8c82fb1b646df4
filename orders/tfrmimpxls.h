#pragma once
#include "core/forms/tfrmmodfiltro.h"
#include "orders/importaorcamento.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace nvx::core {
class GrupoRadio;
}

namespace nvx::orders {

class GradeImportacao;

// "Importação de Arquivos para Orçamento": a customer's list of books, a spreadsheet
// or an order file, read into the item buffer, its lines without a single product
// resolved, and recorded as a new quote. One customer, one reading, one quote.
class TFrmImpXLS : public nvx::core::TFrmModFiltro {
public:
    explicit TFrmImpXLS(QWidget* parent = nullptr);
    ~TFrmImpXLS() override;

    void BtnCFClick();
    // The chosen customer on the screen and in the header buffer, with its delivery
    // address and discount lists.
    void MostraCliente();
    void BtnSelArqClick();
    bool ChecaXLS();
    bool ChecaTXT();
    // The customer of an order file's CNPJ: none (told), one, or one of several.
    bool AchaCliente(const QString& cnpj, const QString& nome);
    void BtnImpXLSClick();
    void BtnExcluirClick();
    void BtnLayoutClick();
    // "&Gravar": the items recorded as a quote.
    void BtnOrcClick();

    // A quote was recorded; its number is in contexto().vNPED.
    bool OrcGravado = false;

    QLineEdit* NomeArq;
    QPushButton* BtnSelArq;
    nvx::core::GrupoRadio* TipoArq;
    QPushButton* BtnImpXLS;
    QLabel *Processado, *qtde, *Total;
    QLabel *LblCliente, *LblEndereco, *LblContato, *LblCGC, *LblVendedor;
    QPushButton* BtnCF;
    QTableView* Grid;
    QPushButton *BtnLayout, *BtnExcluir;
    QPlainTextEdit* Memo1;

protected:
    // "&Cadastrar" (and a double click): the current line's product registered or
    // chosen among its several registrations.
    void BtnVisClick(QObject* Sender) override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    void monta();
    void progresso(int lidos, int total);
    QString vCF;
    QString vVendedor;
    int vEntrega = 0;
    // The check of the chosen file passed, for its kind.
    bool arquivoValido_ = false;
    PlanilhaOrcamento planilha_;
    ArquivoPedido arquivo_;
    std::unique_ptr<ImportacaoOrcamento> imp_;
    GradeImportacao* modelo_ = nullptr;
};

} // namespace nvx::orders
