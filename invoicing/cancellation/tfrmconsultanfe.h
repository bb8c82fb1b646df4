#pragma once
#include "core/forms/tfrmbase.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace nvx::invoicing {

// "Nota Fiscal Eletrônica": one small screen, in the mode its title LbTitulo names, to
// consult a document of the company at the state's authority, cancel an NF-e or NFC-e
// within or after the legal term, cancel a SAT coupon through the coupon program, send
// a correction letter or void a range of numbers; in the mode "Inclusão de Chave de
// Acesso" it records the access keys of supplier notes, one typed or many from a
// folder of XML files. Other screens create it unseen for RecuperaXML.
class TFrmConsultaNFe : public core::TFrmBase {
public:
    explicit TFrmConsultaNFe(QWidget* parent = nullptr);

    void FormShow();
    void cmbxTPNFChange();
    void BtnPesqNFClick();
    void BtnOKClick();
    void BtnEmailClick();
    void BtnPDFClick();
    void BtnCancelarClick();
    void spdbtnPastaImportacaoAutomaticaClick();
    void btnImportacaoAutomaticaClick();

    bool CaixaFechado();
    void CancelaNFe();
    void CancelaSAT();
    void InutilizaNFe();
    void CartaCorrecao();
    void IncluiChaveAcesso();
    // "Estorno/Ajuste NFe": the found note's orders cancelled and its reversal NF-e
    // issued, recorded together in one transaction.
    void EstornaNFe();
    // The authorisation of a document of the company recovered from the authority:
    // `XML` the file name in the issuing service's folder, with the type, number,
    // series and emission date of the note; the party's registry row is the one of
    // DM->CF. True when the file now holds the document's own protocol.
    bool RecuperaXML(const QString& XML, const QString& TPNF, const QString& NF, const QString& SERIE,
                     const QDate& DtEmissao);

    // The legal term of cancellation of the company's state, in hours.
    static int PrazoCancelamentoHoras(const QString& estado);

    QLabel* LbTitulo;
    QLabel* LblCancExtNFe;
    QLabel* LblEstorno;
    QLabel* lbTPNF;
    QComboBox* cmbxTPNF;
    QLabel* lbSerie;
    QComboBox* SerieNFe;
    QLabel* LblInicio;
    QLineEdit* NFe;
    QLabel* LblFim;
    QLineEdit* NFinal;
    QPushButton* BtnPesqNF;
    QLabel* LbMotivo;
    QLineEdit* EdMotivo;
    QLabel* LblCorrecao;
    QPlainTextEdit* MemoObs;
    QLabel* LblNome;
    QLabel* LblPedido;
    QPushButton* BtnOK;
    QPushButton* BtnEmail;
    QPushButton* BtnPDF;
    QPushButton* BtnCancelar;
    QPushButton* btnImportacaoAutomatica;
    QGroupBox* grpbxImportaChaveAutomaticamente;
    QLineEdit* edtPastaImportacaoAutomatica;
    QPushButton* spdbtnPastaImportacaoAutomatica;
    QLabel* lbQtdPastaImportacaoAutomatica;
    QLabel* lbQtdImportadaAutomatica;
    QLabel* lbQtdProcessada;
    QCheckBox* chkbxGeraLog;
    // XML files found in the chosen folder.
    int vNumArquivos = 0;

    int vSeq = 0;
    QString vTpNF = QStringLiteral("NE");
    // The status text of the last consult.
    QString vStatus;
    // How long a SAT cancellation waits for the coupon program, and how often it reads
    // the row again, in milliseconds.
    int EsperaSAT = 20000;
    int IntervaloSAT = 1000;

    // The found note (the row of NFISCAL), until the end of the next action.
    struct Nota {
        bool achada = false;
        int nf = 0, nped = 0, statusnf = 0;
        QString serie, tpnf, es, cliforn, tipocf, xml, retorno;
        QDate dtemissao;
        QDateTime dhemissao;
        double vlcontabil = 0;
        QString chave() const { return xml.left(44); }
    };
    Nota nota;

protected:
    void formShow() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString titulo() const;
    bool leNota(const QString& sql, const QVariantList& params);
    void leCartas();
    QString pastaNFe(const QDate& mes) const;
    void semNota();
    void criaImportacaoAutomatica(class QGridLayout* grade);
    void pesquisaChave();
    // The search of the reversal mode: the header of an operation that may be reversed.
    bool pesquisaEstorno(int numero);

    // What the search remembers for the actions and the e-mail.
    QString vES_, vTipoReg_ = QStringLiteral("C"), vNomeArq_ = QStringLiteral("movcli");
    QString emailParte_, nomeParte_;
    QString serieEmail_, xmlEmail_;
    QDate dtEmail_;
    // The current correction letter.
    QString xmlCarta_, correcaoCarta_;
    QDate dtCarta_;
    // The party of the note found by its key.
    QString codigoChave_;
    // The operation of the note found in the reversal mode (CtrAjuste.OP).
    QString opAjuste_;
};

} // namespace nvx::invoicing
