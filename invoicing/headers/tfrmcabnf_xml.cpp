// The supplier's NF-e file read into the header: only an NF-e addressed to the
// company whose signature verifies and whose protocol is of its own key; the routine
// checked against the document's CFOP; the party found by the CNPJ; the access key
// typed by hand; and the copy of the file kept under the NF-e folder.
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_pastas.h"
#include "core/bib/bib_textos.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_model/chaveacesso.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/cancellation/tfrmselcnpj.h"
#include "invoicing/headers/camposcabecalho.h"
#include "invoicing/headers/regrascabecalho.h"
#include "invoicing/headers/tfrmcabnf.h"
#include "invoicing/nfe_service/criacaonfe.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QTableWidget>

#include <exception>

namespace nvx::invoicing {

namespace {

const QString kAtencaoXML = QStringLiteral("Atenção !!!");

// The logged-in branch's company row: its CNPJ and its NF-e folder.
struct EmpresaCabecalho {
    QString cgc, dirnfe;
};
// Both fields come back empty when there is no data module or the branch has no company row.
// CopiaXMLFF treats an empty dirnfe as a failure.
EmpresaCabecalho empresaCabecalho()
{
    EmpresaCabecalho e;
    if (!core::DM)
        return e;
    db::Query q(&core::DM->connection());
    q.setSql(QStringLiteral("select cgc, dirnfe from empresa where filial=:f"));
    q.setParam(QStringLiteral("f"), core::principal().vFilial);
    q.open();
    if (!q.isEmpty()) {
        // Reduced to digits because BtnArqXMLClick compares it with the digits of the recipient's
        // CNPJ; punctuation left on either side would make equal numbers differ.
        e.cgc = Bib::SoNumeros(q[QStringLiteral("cgc")].asString());
        e.dirnfe = q[QStringLiteral("dirnfe")].asString().trimmed();
    }
    return e;
}

// QString::number ignores the locale, so the decimal mark is a point and there is no thousands
// separator: 1234.5 gives "1234.50" and an empty Currency gives "0.00".
QString dinheiroCabecalho(Currency v)
{
    return QString::number(v.toDouble(), 'f', 2);
}

} // namespace

// The pointer leads into the list held by nfe_, so it is good only until the next Clear() or load.
// It is null when no note is loaded.
const nfe::TNFe* TFrmCabNF::documento() const
{
    nfe::TNotasFiscais& notas = nfe_->NotasFiscais();
    return notas.Count() > 0 ? &notas[0].NFe() : nullptr;
}

// On success exactly one note stays in the list, and documento() returns it. Each refusal clears
// the list first, so a rejected file can't be taken for a loaded one. The caller must go by the
// return value, since erro is filled from the start and still holds text on success.
bool TFrmCabNF::lerXML(const QString& arquivo, QString& erro)
{
    // Set before the first check so that the early returns share this message; only the signature
    // check replaces it.
    erro = QStringLiteral("Arquivo XML Inválido");
    nfe::TNotasFiscais& notas = nfe_->NotasFiscais();
    notas.Clear();
    try {
        // A file with two or more notes is refused as well, because the checks and the form read
        // only notas[0].
        if (!notas.LoadFromFile(arquivo) || notas.Count() != 1) {
            notas.Clear();
            return false;
        }
    } catch (const std::exception&) {
        notas.Clear();
        return false;
    }
    const nfe::TNFe& n = notas[0].NFe();
    const QString chave = Bib::SoNumeros(n.infNFe.ID);
    const nfe::TProcNFe& prot = n.procNFe;
    // The Id attribute of an NF-e is "NFe" followed by the key, so keeping its digits must leave
    // 44 of them. Model 55 keeps out other documents, such as the NFC-e, which is model 65.
    bool valida = n.Ide.modelo == 55 && chave.size() == 44;
    // A protocol is believed only for the document's own, valid key.
    if (valida && !prot.chNFe.trimmed().isEmpty())
        valida = nfe::ChaveAcessoValida(prot.chNFe.trimmed()) && prot.chNFe.trimmed() == chave;
    if (!valida) {
        notas.Clear();
        return false;
    }
    QString msg;
    // The order counts: an empty digest ends the test before the signature is verified. When there
    // is a protocol, its digVal must also equal the signature's digest, which ties the protocol to
    // this very content and not just to the key. The verifier's own text in msg is not shown.
    const bool assinada = !n.signature.DigestValue.trimmed().isEmpty()
                          && nfe_->SSL().VerificarAssinatura(QString::fromLatin1(notas[0].XMLOriginal()), msg)
                          && (prot.chNFe.trimmed().isEmpty() || prot.digVal.trimmed() == n.signature.DigestValue.trimmed());
    if (!assinada) {
        erro = QStringLiteral("Arquivo XML Inválido: assinatura não confere");
        notas.Clear();
        return false;
    }
    return true;
}

// The form's fields are filled only after the file, the recipient, the operation and the party
// have all been accepted. A refusal on the way clears the list and leaves the fields as they were.
// Cancelling the file dialog changes nothing.
void TFrmCabNF::BtnArqXMLClick()
{
    const QString arquivo = ui::ui().openFileName(
        QStringLiteral("Selecione o arquivo XML"),
        nfe_->Configuracoes().Arquivos().PathSalvar(),
        QStringLiteral("Arquivos XML (*.XML)|*.XML|Todos os Arquivos (*.*)|*.*"));
    if (arquivo.isEmpty())
        return;
    QString erro;
    if (!lerXML(arquivo, erro)) {
        ui::showMessage(erro);
        return;
    }
    const nfe::TNFe& n = *documento();
    const QString empresa = empresaCabecalho().cgc;
    if (Bib::SoNumeros(n.Dest.CNPJCPF) != empresa) {
        // The text is built from n, which refers into the list, so the message has to come before
        // Clear().
        ui::ui().message(kAtencaoXML,
                         QStringLiteral("Nota Destinada a: \r") + n.Dest.xNome + QStringLiteral(" CNPJ ") + n.Dest.CNPJCPF
                             + QStringLiteral("\rNão é possível importar notas de terceiros."),
                         ui::Icon::Error);
        nfe_->NotasFiscais().Clear();
        return;
    }
    // Set ahead of ValidaOperacao, which quotes the nature of operation in its question and its
    // refusal.
    vNatOP = n.Ide.natOp;
    vCNPJNFe = Bib::SoNumeros(n.Emit.CNPJCPF);
    // The operation is checked first: AchaCFNFe can open a chooser or the registry, which would be
    // pointless for a note whose CFOP doesn't fit the routine.
    if (!ValidaOperacao() || !AchaCFNFe(vCNPJNFe, n.Emit.xNome)) {
        nfe_->NotasFiscais().Clear();
        return;
    }
    arquivoXML_ = arquivo;
    ArqXML->setText(QFileInfo(arquivo).fileName().toUpper());
    // Taken from the protocol and not from the Id, so a file without a protocol leaves the key
    // field empty.
    ChaveNFe->setText(n.procNFe.chNFe.trimmed());
    NumNF->setText(QString::number(n.Ide.nNF));
    Serie->setText(QString::number(n.Ide.serie));
    PoeData(DtEmissao, n.Ide.dEmi.isZero() ? QDate() : n.Ide.dEmi.date());
    vNatOP = n.Ide.natOp;
    const nfe::TICMSTot& t = n.Total.ICMSTot;
    TBaseICMS->setText(dinheiroCabecalho(t.vBC));
    TValorICMS->setText(dinheiroCabecalho(t.vICMS));
    TFrete->setText(dinheiroCabecalho(t.vFrete));
    TBaseICMSST->setText(dinheiroCabecalho(t.vBCST));
    // Under the Simples Nacional the supplier's ST is an accessory expense.
    if (SimplesNacional) {
        // Example with vOutro 10.00 and vST 25.00: under the Simples the form shows 35.00 of
        // accessory expenses and 0.00 of ST; otherwise it shows 10.00 and 25.00. The two fields
        // add up to the same sum either way.
        TAcess->setText(dinheiroCabecalho(t.vOutro + t.vST));
        TValorICMSST->setText(dinheiroCabecalho(Currency()));
    } else {
        TAcess->setText(dinheiroCabecalho(t.vOutro));
        TValorICMSST->setText(dinheiroCabecalho(t.vST));
    }
    TSeguro->setText(dinheiroCabecalho(t.vSeg));
    TValorIPI->setText(dinheiroCabecalho(t.vIPI));
    ValorProdNF->setText(dinheiroCabecalho(t.vProd));
    DescontoNF->setText(dinheiroCabecalho(t.vDesc));
    ValorNF->setText(dinheiroCabecalho(t.vNF));
    HabilitaCampos(false);
    // A file without an issue date leaves the date to the user. This has to follow
    // HabilitaCampos(false), so that the call can't undo the enabling.
    if (n.Ide.dEmi.isZero()) {
        DtEmissao->setEnabled(true);
        LblDtEmissao->setEnabled(true);
        DtEmissao->setFocus();
    }
}

// Works on the note that lerXML left in the list and returns false when there is none.
// ConfereOperacaoCFOP makes the decision; this method gathers its inputs, asks or refuses as the
// result says, and keeps the CFOP it returns.
bool TFrmCabNF::ValidaOperacao()
{
    const nfe::TNFe* n = documento();
    if (!n)
        return false;
    // The first item's CFOP stands for the whole note. A note without items passes an empty CFOP
    // on to the check.
    const QString cfopItem = n->Det.Count() > 0 ? n->Det[0].Prod.CFOP : QString();
    QString estado, stEstado;
    if (core::DM) {
        db::Query op(&core::DM->connection());
        op.setSql(QStringLiteral("select estado, stestado from tpop where codigo=:c"));
        op.setParam(QStringLiteral("c"), vOP);
        op.open();
        if (!op.isEmpty()) {
            estado = op[QStringLiteral("ESTADO")].asString();
            stEstado = op[QStringLiteral("STESTADO")].asString();
        }
    }
    const QString& rotina = core::contexto().Op;
    const ConfereCFOP r = ConfereOperacaoCFOP(cfopItem, rotina, LblProcesso->text(), estado, stEstado);
    // An empty CFOP in the result keeps the one the header already had.
    if (!r.vCFOP.isEmpty())
        vCFOP = r.vCFOP;
    const QString cabecalho = QStringLiteral("Operação NFe : ") + vNatOP + QLatin1Char('\r');
    if (r.resultado == ConfereCFOP::Pergunta949) {
        // Any answer other than Yes refuses the file.
        if (ui::ui().message(kAtencaoXML,
                             cabecalho + QStringLiteral("Rotina selecionada: ") + rotina.toUpper()
                                 + QStringLiteral("\rFoi utilizado CFOP Remessa/Outros. Continuar?"),
                             ui::Icon::Question, ui::Yes | ui::No, ui::No)
            != ui::Yes)
            return false;
    } else if (r.resultado == ConfereCFOP::Recusa) {
        ui::ui().message(kAtencaoXML, cabecalho + QStringLiteral("Rotina selecionada incorreta: ") + rotina.toUpper(),
                         ui::Icon::Error);
        return false;
    }
    // This routine needs the notes that the XML refers to. They are read from the list still
    // loaded in nfe_ and kept in vNotasReferenciadas; a text without a single note number in it
    // refuses the file.
    if (rotina == QLatin1String("DevSimbCsg")) {
        CriacaoNFe leitura(*nfe_, *core::DM);
        vNotasReferenciadas = leitura.pegaNotasReferenciadasXML();
        if (NumerosReferenciados(vNotasReferenciadas).isEmpty()) {
            ui::ui().message(kAtencaoXML, QStringLiteral("Não há notas referenciadas no XML"), ui::Icon::Error);
            return false;
        }
    }
    return true;
}

// Looks the party up by CNPJ and by the kind the screen's title stands for. One row is taken
// directly, several open a chooser, and none offers inclusion, but for suppliers only. False means
// no party was settled, either because the user backed out or because a customer or branch is not
// registered.
bool TFrmCabNF::AchaCFNFe(const QString& cnpj, const QString& nome)
{
    const QString titulo = Lbltit->text();
    vTipo = titulo == QLatin1String("Cliente")  ? QStringLiteral("C")
            : titulo == QLatin1String("Filial") ? QStringLiteral("X")
                                                : QStringLiteral("F");
    db::Query q(&core::DM->connection());
    q.setSql(QStringLiteral("select codigo, tipo, nome from cliforn where cgc=:cgc and tipo=:tipo order by codigo"));
    q.setParam(QStringLiteral("cgc"), cnpj);
    q.setParam(QStringLiteral("tipo"), vTipo);
    q.open();
    const int linhas = q.recordCount();
    QString codigo;
    if (linhas == 1) {
        codigo = q[QStringLiteral("CODIGO")].asString().trimmed();
    } else if (linhas > 1) {
        // The same CNPJ can be registered under several codes of one kind, so the user picks one;
        // the query's order by codigo fixes the order of the list.
        TFrmSelCNPJ escolha(this);
        for (q.first(); !q.eof(); q.next())
            escolha.AdicionaCadastro(q[QStringLiteral("CODIGO")].asString().trimmed(), q[QStringLiteral("TIPO")].asString(),
                                     q[QStringLiteral("NOME")].asString());
        if (escolha.showModal() != ui::mrOk || escolha.Codigo().isEmpty())
            return false;
        codigo = escolha.Codigo();
    } else {
        const QString texto = titulo + QLatin1Char(' ') + nome + QStringLiteral(" CNPJ ") + cnpj + QLatin1Char('\r');
        if (vTipo != QLatin1String("F")) {
            ui::ui().message(kAtencaoXML, texto + QStringLiteral("não encontrado."), ui::Icon::Error);
            return false;
        }
        if (ui::ui().message(kAtencaoXML, texto + QStringLiteral("não encontrado. Deseja Incluir?"), ui::Icon::Question,
                             ui::Yes | ui::No)
            != ui::Yes)
            return false;
        // Emptied before the registry opens, so that the test after it sees a code only if one was
        // put there by this choice. The mode depends on the caller: a typed key brings no name and
        // gives "Normal", while a file brings the issuer's name and gives "XML".
        DBForn->clear();
        LblForn->clear();
        return SelCliforn(nome.isEmpty() ? QStringLiteral("Normal") : QStringLiteral("XML"))
               && !DBForn->text().trimmed().isEmpty();
    }
    // The party's state, person type and taxpayer flag from its row, as a choice in
    // the registry sets them.
    LblForn->clear();
    poeParte(codigo, QString(), vTipo);
    return true;
}

// Only notes the moment the key field gets the focus. The event still goes on to the base class,
// so the field behaves as usual.
bool TFrmCabNF::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ChaveNFe && evento->type() == QEvent::FocusIn)
        ChaveNFeEnter();
    return TFrmCabecalho::eventFilter(objeto, evento);
}

void TFrmCabNF::ChaveNFeEnter()
{
    // ChaveNFeExit compares against this text to tell whether the key was really changed.
    vChaveAnt = ChaveNFe->text();
}

bool TFrmCabNF::ChaveValida()
{
    if (DigitoChaveConfere(ChaveNFe->text().trimmed()))
        return true;
    ui::showMessage(QStringLiteral("Chave de Acesso inválida "));
    return false;
}

// An empty or unchanged key does nothing, so merely passing through the field neither repeats the
// party lookup nor overwrites a number and series already there. An invalid key stays in the field
// after the message, and nothing is derived from it.
void TFrmCabNF::ChaveNFeExit()
{
    const QString chave = ChaveNFe->text().trimmed();
    if (chave.isEmpty() || chave == vChaveAnt)
        return;
    if (!ChaveValida())
        return;
    // Positions count from 0 in the 44-digit key: 6 to 19 hold the issuer's CNPJ, 22 to 24 the
    // series and 25 to 33 the number. toInt drops the leading zeros, so "001" becomes 1 and
    // "000012345" becomes 12345. The number and series are filled in even when no party is
    // settled.
    AchaCFNFe(chave.mid(6, 14), QString());
    NumNF->setText(QString::number(chave.mid(25, 9).toInt()));
    Serie->setText(QString::number(chave.mid(22, 3).toInt()));
    vChaveAnt = chave;
}

// The copy goes to FORNEC/yyyyMM/<key>.xml under the company's NF-e folder. Each failure shows the
// same message with the target folder and returns false.
bool TFrmCabNF::CopiaXMLFF(const QString& arquivo)
{
    const QString chave = ChaveNFe->text().trimmed();
    const QString base = empresaCabecalho().dirnfe;
    const QString fornec = QDir(base).filePath(QStringLiteral("FORNEC"));
    // The month of the workstation's clock names the folder.
    const QString mes = QDir(fornec).filePath(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    auto falha = [&] {
        ui::showMessage(QStringLiteral("Erro ao gravar uma cópia do xml em ") + mes);
        return false;
    };
    // The copy is named after the key: nothing but 44 digits names a file.
    if (chave.size() != 44 || Bib::SoNumeros(chave) != chave || base.isEmpty())
        return falha();
    // The parent comes first, then the month inside it.
    if (!Bib::CriaDiretorio(fornec) || !Bib::CriaDiretorio(mes))
        return falha();
    QFile origem(arquivo);
    if (!origem.open(QIODevice::ReadOnly))
        return falha();
    // The bytes are copied as they are, not parsed and written anew, because a changed byte could
    // break the signature.
    const QByteArray bytes = origem.readAll();
    // QSaveFile writes to a temporary file and renames it on commit(), so a failed write leaves an
    // earlier copy of the same key intact; a successful one replaces it.
    QSaveFile copia(QDir(mes).filePath(chave + QStringLiteral(".xml")));
    if (!copia.open(QIODevice::WriteOnly) || copia.write(bytes) != bytes.size() || !copia.commit())
        return falha();
    return true;
}

} // namespace nvx::invoicing
