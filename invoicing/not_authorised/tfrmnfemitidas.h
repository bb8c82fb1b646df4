#pragma once
#include "core/forms/tfrmbase.h"
#include "invoicing/not_authorised/lancanotaemitida.h"
#include "invoicing/not_authorised/verificacaoadiante.h"
#include "platform/db/query.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace nvx::nfe {
class NotaFiscal;
}

namespace nvx::invoicing {

// "Importação de Notas Emitidas": the documents of the company issued outside this
// database (another installation, an event computer, the SAT coupon program) read
// from one month's folders into the work table NFEMITIDAS, checked against the
// catalog and the recorded invoices, and recorded once: sales and returns as
// operations, cancellations and reversal NF-e as the reversal of the note they name,
// correction letters as CCE rows. Each row's effect and its PROD_OK commit together,
// so a run stopped half-way and started again records nothing twice.
class TFrmNFEmitidas : public core::TFrmBase {
public:
    // What PROD_OK says of a row.
    enum Situacao { NaoAnalisada = 0, Pronta = 1, Feita = 2, Ignorada = 3 };

    explicit TFrmNFEmitidas(QWidget* parent = nullptr);
    ~TFrmNFEmitidas() override;

    void FormShow();
    void FormClose();
    void TipoNFClick();
    void NotasErroClick();
    void BtnCarregarClick();
    void BtnAnalisarClick();
    void BtnAnalisar1Click();
    void BtnImpClick();
    void BtnImporta1Click();
    void BtnCancelar1Click();
    void BtnCarta1Click();
    void BtnLimparClick();

    // The rows written for the files read; the NF-e's own is written only for a
    // document of the company with a valid signature and an authorisation
    // protocol, an event only when read as a registered cancellation or correction
    // letter of a key of the company. Anything else: a history line and a row
    // marked ignored.
    // `adiantado`: the file's bytes and signature check read ahead by "Carregar"; without
    // it the file is read and checked here.
    void CarregaNFe(const QString& arquivo, const VerificacaoAdiante::Arquivo* adiantado = nullptr);
    void CarregaSAT(const QString& arquivo);
    void CarregaSATCanc(const QString& arquivo);
    // The operation code of a nature: "0" for "999…", the operation row (TPOP) named so, else empty.
    static QString AchaOP(const QString& natOp);
    // The current row recorded already: by its NPED, or by an invoice of the branch
    // with its party, number, type and series (the row then marked done).
    bool NotaCadastrada();
    // Matches the current row's items into AuxPed; PROD_OK 1 when they all are.
    bool AnalisarNota();
    void ImportarNota();
    void CancelarNota();
    void CriarCCE();
    // The number of the note a cancellation event names (its row's NF).
    QString CarregaNotaEv() const;

    // The folders of the month typed, under the company's NF-e folder.
    QString PastaNFe() const;
    QString PastaSAT() const;
    QString PastaSATCanc() const;

    QString vTipoNF = QStringLiteral("NE");

    QLineEdit* AnoMes;
    QRadioButton* TipoNFe;
    QRadioButton* TipoSAT;
    QCheckBox* NotasErro;
    QPushButton* BtnCarregar;
    QPushButton* BtnAnalisar;
    QPushButton* BtnAnalisar1;
    QPushButton* BtnImp;
    QPushButton* BtnLimpar;
    QPushButton* BtnSair;
    QPushButton* BtnImporta1;
    QPushButton* BtnCancelar1;
    QPushButton* BtnCarta1;
    QTabWidget* Paginas;
    QTableView* DBGrid1;
    QTableView* DBGrid2;
    QLabel* LblNota;
    QLabel* LblCliforn;
    QLabel* LblNatOp;
    QLabel* LblValor;
    QLabel* LblQtde;
    QPlainTextEdit* Memo1;
    QProgressBar* Barra1;

    // The list of the work table, in NF order with a document before its events.
    db::Query NFE;

    // What "Importar" posts each sale or return with, from the order buffers; a note
    // it leaves to the order screen (NaTela) is saved through that screen, unseen.
    std::function<ResultadoNotaEmitida(const NotaEmitidaParaLancar&)> LancaNota = LancaNotaEmitida;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AbreLista();
    void MostraQtde();
    // The row of a file refused or unreadable: history line, PROD_OK 3.
    void Ignora(const QString& arquivo, const QString& linha);
    // The current row's file loaded into the issuing service and its party opened;
    // false after a history line when it cannot be.
    bool CarregaArquivoDaLinha();
    // The row's item matching by the issuing service.
    bool CasaItens();
    // The invoice the current event or reversal NF-e refers to; nped 0 when none.
    struct NotaReferida {
        int nped = 0;
        QString cliforn, tipocf;
    };
    NotaReferida AchaNotaReferida(const QString& nf);
    // The path of the current row's file.
    QString ArquivoDaLinha() const;
    // Marks the current row in the work table (and in the list).
    void MarcaLinha(const QString& sets, const QVariantList& valores);
    // Every row of the list in order, `faz` on each, the progress bar over them.
    void PercorreLista(const std::function<void()>& faz);

    // The company's NF-e folder, CNPJ and regime, read once for each run of a button.
    struct DadosEmpresa {
        QString dirnfe, cnpj;
        bool simples = false;
    };
    const DadosEmpresa& Empresa() const;
    // The party of a recipient: the registry row found or created.
    struct Parte {
        QString cliforn, nome, fj, uf, inscr;
    };
    // The kept document of the current row put back into the issuing service, or,
    // when none is kept, the row's file read and its signature checked again (it may
    // have changed since it was listed); false after a history line.
    bool CarregaNFeDaLinha(const QString& caminho);
    // The document in the issuing service taken back among the kept ones.
    void GuardaDocumentoEmUso();
    // The document of a recorded row is no longer needed.
    void EsqueceDocumentoEmUso();

    bool mostrado_ = false;
    bool servicoConfigurado_ = false;
    mutable std::optional<DadosEmpresa> empresa_;
    QHash<QString, QString> operacoes_;
    QHash<QString, Parte> partes_;
    // The documents read by "Carregar", signature checked, by file name: analysed and
    // imported without being read again.
    std::map<QString, std::unique_ptr<nfe::NotaFiscal>> lidas_;
    QString emUso_;
};

} // namespace nvx::invoicing
