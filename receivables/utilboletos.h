#pragma once
// The boleto facade: the one door through which the receivables screens reach the
// boleto component. It sets the component up for one settings row, draws and
// composes the bank numbers, records each boleto on its instalment, adds the titles
// with their payer and instructions, prints or writes the PDF, and e-mails it.
#include "core/forms/tfrmbase.h"
#include "platform/base/currency.h"
#include "receivables/configboleto.h"
#include "receivables/pagadorboleto.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace nvx::boleto {
class TNvBoleto;
class TNvBoletoFCFortes;
}

namespace nvx::db {
class Connection;
class DataSet;
}

namespace nvx::cobranca {
class TcbCobranca;
class TcbTitulo;
}

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace nvx::receivables {

// One instalment of a print run, as the print screen lists it. EmiteTitulos fills
// NROBANCO, NDOCTO, COMPL, BANCO and NossoNumero of the titles it numbers.
struct TituloBoleto {
    int NREG = 0;        // the instalment's MOVFIN.NREG
    QString NF, NPED, SERIE;
    QString COMPL;       // instalment number, "0" or "00" for a single payment
    QString NDOCTO;
    QString BANCO;       // settings code of an issued boleto
    QString NROBANCO;    // bank number of an issued boleto
    QString CONTA;
    QString DESCRICAO;
    QDate DTLCTO, DTVENCTO, DTPGTO;
    Currency VLPGTO;
    int GRUPO = 0;
    QString NossoNumero; // the nosso número printed (filled by EmiteTitulos)
};

struct EntradaRemessa;

// Its operations are called by the screens that print, preview, e-mail or remit
// boletos, without showing it; it speaks through message boxes. Shown modally it is
// the remittance dialog "Boletos": the file name, "&Gravar" and "&Sair".
class TFrmUtilBoletos : public core::TFrmBase {
public:
    explicit TFrmUtilBoletos(QWidget* parent = nullptr);
    ~TFrmUtilBoletos() override;

    // The remittance dialog.
    QLabel* LblBanco;
    QLabel* LblValor;
    QLineEdit* NomeArq;
    QPushButton* BtnPasta;
    QProgressBar* Barra1;
    QPushButton* BtnOK;
    QPushButton* BtnSair;

    // The three-digit bank code of the settings row in use (every per-bank rule)
    // and the full settings code ("033/05").
    QString vCodBanco;
    QString vCodBol;
    // The total of instalments printed on the titles of the run; reset by
    // CriaBoletos, filled by the first IncluiTitulo.
    int TParcelas = 0;
    // Number and total value of the boletos of a remittance.
    int vQtde = 0;
    double vValor = 0;

    // The settings row in use, given to CriaBoletos (the numbering reads it too).
    ConfigBoleto SetBol;

    // The boleto component (created with bank 756) and its print engine: preview
    // and printer set-up off, output "boleto.pdf" until a run sets another.
    std::unique_ptr<boleto::TNvBoleto> NvBoleto1;
    std::unique_ptr<boleto::TNvBoletoFCFortes> BoletoFortes;
    // The text buffer in which the instruction block of a title is assembled.
    QStringList Memo1;

    // Sets the component up for the settings row: layout ("Padrão" the standard
    // sheet, anything else the carnê), logos, printer, bank rules and beneficiary;
    // empties the title list. Sets vCodBanco and vCodBol from the row. False after
    // a message when the row cannot print (malformed, a bank without print rules,
    // a beneficiary that cannot be read, a beneficiary datum the component refuses):
    // nothing is drawn or stored then.
    bool CriaBoletos(const QString& Layout, const ConfigBoleto& config);

    // Adds one title to the component's list (Rotina "Geral" for the issue screen,
    // any other text for titles picked one by one). Raises the component's
    // ENvBoletoException on a value it refuses (an invalid CNPJ/CPF, a nosso número
    // too long, an instalment above the total of a carnê).
    void IncluiTitulo(const PagadorBoleto& Clientes, const QString& Rotina, const QString& Operacao,
                      const QString& NF, const QString& NPed, const QString& Compl, const QString& NDocto,
                      const QString& vNossoNumero, const QDate& DtLcto, const QDate& DtVencto, const QDate& DtPgto,
                      Currency VlPgto, int Grupo, int NReg, const QStringList& Memo);
    // The reference lines of a title picked one by one, appended to Memo1.
    void ObsAvulso(const PagadorBoleto& Clientes, const QString& NF, const QString& NPed, const QString& Compl,
                   int Grupo, Currency Vlpgto);
    // The reference lines of a title of the issue screen: AxBol on the work-list
    // entry, Bol on its first instalment (left on the first row after the group).
    void ObsGeral(const PagadorBoleto& Clientes, db::DataSet& AxBol, db::DataSet& Bol);
    // True when the MOVFIN row is the single-payment boleto ("UNICA"); keeps its
    // discount for the single-payment lines.
    bool ParcelaUnica(int NReg);
    // The highest instalment number of the order's live instalments of the party,
    // compared as numbers; 0 when none or NPed is empty.
    int MaiorParcela(const QString& NPed, const QString& vCF);
    // "PDF" writes every title to NomeArq; "Visualizar" previews; anything else
    // prints. Raises the component's ENvBoletoException when it cannot.
    void FinalizaBoletos(const QString& Operacao, const QString& NomeArq);
    // Records the boleto on its MOVFIN row; false when the database refuses it.
    bool GravaBoleto(const QString& NroBanco, const QString& NDocto, const QString& Compl, const QString& Banco,
                     const QString& Conta, const QString& Descricao, const QString& NReg);
    // True for the twelve bank codes; otherwise a message and false.
    static bool TemDriverBoleto(const QString& Bco);
    // True for the six banks whose boletos the component prints.
    static bool TemRegrasImpressao(const QString& Bco);

    // Numbering. CriaNossoNumero draws the next value of the bank's sequence in the
    // settings row's branch (none for 104) and builds the nosso número; empty after
    // the message when the row in use could not take the value.
    QString CriaNossoNumero(const QString& NDocto);
    // The customer-specific number of "033/05": seven characters of the document
    // number not yet used, checked under the lock of the "033/05" row.
    QString CriaNossoNrKW(const QString& NDocto);
    bool TemNossoNumero(const QString& NossoNumero);
    QString DigVerificador_756(const QString& NossoNumero) const;
    // The nosso número contained in a stored bank number.
    QString AchaNossoNumero(const QString& NroBanco) const;
    // The bank number stored for a nosso número: the number the component prints,
    // with its check digit, composed by the bank's own rule.
    QString NumeroBanco(const QString& NossoNumero) const;
    // Fills NROBANCO, NDOCTO, BANCO and CONTA of the current row of the caller's list.
    void AtualizaGrid(db::DataSet& Tabela, const QString& NossoNumero);
    // Fills the current entry of the boleto work list, unless it has a bank number.
    void AtualizaAxBol(db::DataSet& AxBol, const QString& NossoNumero, const QString& NDocto, const QString& vCompl);
    // Stores SEQ on the settings row in use; true when exactly that row changed.
    bool GravaNumBol(double vNumBol);

    // The nosso número of one instalment: the stored one, else the customer-specific
    // draw ("033/05" under system code "3104"; *Compl then takes characters 6 and 7),
    // else the draw.
    QString NossoNumeroDaParcela(const QString& NroBanco, const QString& NDocto, QString* Compl);
    // True when NossoNumeroDaParcela draws from the bank's sequence for a title with
    // this stored bank number.
    bool SorteiaNumero(const QString& NroBanco) const;

    // The sequence values of a run's titles drawn at once: the counter moves by
    // `quantos` in one draw, and the draws that follow while it lives take those
    // values in order (then draw again one by one). Made inside the caller's
    // transaction, so that values not stored go back with it.
    class ReservaNumeros {
    public:
        ReservaNumeros(TFrmUtilBoletos& boletos, int quantos);
        ~ReservaNumeros();
        ReservaNumeros(const ReservaNumeros&) = delete;
        ReservaNumeros& operator=(const ReservaNumeros&) = delete;

    private:
        TFrmUtilBoletos& boletos_;
    };

    // The database side of a print run, in one transaction: each title without a
    // bank number gets its nosso número and bank number, every title is recorded
    // (GravaBoleto) and added to the component (IncluiTitulo). Any failure stores
    // nothing and answers false after its message; then nothing may be printed.
    bool EmiteTitulos(const PagadorBoleto& Clientes, const QString& Rotina, const QString& Operacao,
                      std::vector<TituloBoleto>& titulos, const QStringList& Memo);

    // Shows the e-mail form with the boleto PDF for the payer.
    void EnviarEmail(const PagadorBoleto& Clientes, const QString& ArqPDF);

    // The remittance. The calling screen runs FiltraBoletos, then PreencheBoletos
    // or AgrupaBoletos, positions AxBol on the first entry to send, sets SetBol,
    // vCodBanco and vCodBol, runs PreencheTela and shows the dialog; it closes
    // with OK once the file is written and recorded. The work lists are the data
    // module's Bol and AxBol, in memory only.
    bool FiltraBoletos(const QString& vSQL, bool Agrupar, const QVariantMap& parametros = {});
    void PreencheBoletos(const QString& Baixa);
    // The work list from the rows of a screen's own copy of Bol whose mark column
    // `campo` holds "S": the marks never reach Bol nor the instalments.
    void PreencheMarcados(db::DataSet& lista, const QString& campo);
    void AgrupaBoletos();
    void PreencheTela(const QString& NomeBanco, int Qtde, double Valor);
    void BtnPastaClick();
    // True for the banks whose file the dialog writes itself.
    static bool ArqManual(const QString& Bco);
    // Writes the file, takes its number and marks the instalments sent, all as one
    // step: a failure anywhere leaves no file, no counter change and no mark.
    void BtnOKClick();
    // The marks of the instalments sent, advancing the gauge.
    void GravaRemessa(const std::vector<int>& nregs);
    // The older route: the titles through the legacy component, which writes the
    // file `Arquivo` numbered `NumeroArquivo`.
    // Answers the MOVFIN rows of the titles written.
    std::vector<int> RemessaGB(int NumeroArquivo, const QString& Arquivo);
    // Fills the legacy title template cbTitulo1.
    void BoletoGB(const PagadorBoleto& Clientes, const QString& NF, const QString& NPed, const QString& Compl,
                  const QString& NDocto, const QString& NossoNumero, const QDate& DtLcto, const QDate& DtPgto,
                  Currency VlPgto, int NReg, const QStringList& Memo);
    // The work-list entries from the current one to the end, with their payers;
    // raises "Cliente X do título Y não encontrado." for a payer not found.
    std::vector<EntradaRemessa> EntradasRemessa();
    // Set by a screen whose boletos are recorded with the file (the issue screen):
    // run inside the remittance's one step once the file is written and before the
    // marks, with the entries sent; it records the boletos and adds to `marcas`
    // the rows it created. Raising fails the whole step.
    std::function<void(const std::vector<EntradaRemessa>& entradas, std::vector<int>& marcas)> GravaBoletosDaRemessa;

    std::unique_ptr<cobranca::TcbCobranca> cbCobranca1;
    std::unique_ptr<cobranca::TcbTitulo> cbTitulo1;
    // The beneficiary of the legacy titles (BENEF), read by RemessaGB.
    PagadorBoleto Fornecedor;

private:
    db::Connection& conexao() const;
    qint64 sequencia();
    // The customer-specific numbering: "033/05" under system code "3104".
    bool numeroDoCliente() const;
    void criaDialogoRemessa();
    void avancaBarra();
    // The nosso número of every entry that has none, drawn and stored on its rows.
    void NumeraEntradas(std::vector<EntradaRemessa>& entradas);

    QString descontoUnica_;
    // The values of the live ReservaNumeros not yet handed out: proximo to ultimo.
    qint64 reservaProximo_ = 0;
    qint64 reservaUltimo_ = -1;
};

// The PDF of a customer's boletos: the program folder + "boletos/" + the customer
// code + "_" + the file-name form of the name + ".pdf".
QString NomeArquivoBoletos(const QString& Dirdados, const QString& codigo, const QString& nome);

} // namespace nvx::receivables
