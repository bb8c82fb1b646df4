// The mode "Inclusão de Chave de Acesso" of the NF-e screen (one key typed, or every
// file of a folder) and the recovery of a document's authorisation for other screens.
#include "core/bib/dvs.h"
#include "core/forms/componentes.h"
#include "core/sistema/ampulheta.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal/nfe_services/tnotasfiscais.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/cancellation/importacaochaves.h"
#include "invoicing/cancellation/servicosnfecancelamento.h"
#include "invoicing/cancellation/tfrmconsultanfe.h"
#include "invoicing/cancellation/tfrmselcnpj.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQuery>

namespace nvx::invoicing {

namespace {

using core::DM;

// The title of the question IncluiChaveAcesso asks before it replaces a stored key.
const QString kAtencaoChave = QStringLiteral("Atenção!");

// The folder of the last automatic import of this run; the user's home at first.
QString& ultimaPastaImportacao()
{
    // The static is built at the first call and shared by every instance of the screen. It is
    // handed out by reference because the folder button assigns the new choice through the call
    // itself.
    static QString pasta = QDir::homePath();
    return pasta;
}

// A plain file name: no folder of its own and no way out of the folder it is read in.
bool nomeSimples(const QString& nome)
{
    // An empty name is refused too, and two dots in a row are refused wherever they stand, so
    // "nota..xml" does not pass either.
    return !nome.isEmpty() && !nome.contains(u'/') && !nome.contains(u'\\') && !nome.contains(QLatin1String(".."));
}

} // namespace

// Builds the group of the folder import and leaves it hidden in row 10 of the caller's grid. The
// controls are children of the group and the group is a child of the form, so Qt deletes them with
// it and nothing here needs a delete.
void TFrmConsultaNFe::criaImportacaoAutomatica(QGridLayout* grade)
{
    grpbxImportaChaveAutomaticamente = new QGroupBox(QStringLiteral("Importação automática de chave de acesso"), this);
    grpbxImportaChaveAutomaticamente->setObjectName(QStringLiteral("grpbxImportaChaveAutomaticamente"));
    QGroupBox* g = grpbxImportaChaveAutomaticamente;
    edtPastaImportacaoAutomatica = new QLineEdit(g);
    edtPastaImportacaoAutomatica->setObjectName(QStringLiteral("edtPastaImportacaoAutomatica"));
    edtPastaImportacaoAutomatica->setToolTip(QStringLiteral("Digite o endereço da pasta onde estão as notas"));
    spdbtnPastaImportacaoAutomatica = core::CriaBotao(g, "spdbtnPastaImportacaoAutomatica", "...", 0,
                                                      "selecione o endereço da pasta onde estão as notas");
    lbQtdPastaImportacaoAutomatica = core::CriaRotulo(g, "lbQtdPastaImportacaoAutomatica", "Qtd. na pasta:");
    lbQtdImportadaAutomatica = core::CriaRotulo(g, "lbQtdImportadaAutomatica", "Qtd. Importada:");
    lbQtdProcessada = core::CriaRotulo(g, "lbQtdProcessada", "Qtd. Processada:");
    chkbxGeraLog = new QCheckBox(QStringLiteral("Gera log"), g);
    chkbxGeraLog->setObjectName(QStringLiteral("chkbxGeraLog"));
    chkbxGeraLog->setToolTip(QStringLiteral("Marque para gerar Log (Histórico) das operações"));
    auto* l = new QGridLayout(g);
    l->addWidget(edtPastaImportacaoAutomatica, 0, 0, 1, 3);
    l->addWidget(spdbtnPastaImportacaoAutomatica, 0, 3);
    l->addWidget(lbQtdPastaImportacaoAutomatica, 1, 0);
    l->addWidget(lbQtdImportadaAutomatica, 1, 1);
    l->addWidget(lbQtdProcessada, 1, 2);
    l->addWidget(chkbxGeraLog, 1, 3);
    grpbxImportaChaveAutomaticamente->setVisible(false);
    grade->addWidget(grpbxImportaChaveAutomaticamente, 10, 0, 1, 5);
}

// Goes from the typed key to the supplier and from there to the note: the key is checked, its CNPJ
// gives the registry rows, and the chosen code with the note number goes to leNota, whose result
// is read back from nota. IncluiChaveAcesso then works on that note, so this search has to succeed
// first. Each refusal puts the focus back on the key.
void TFrmConsultaNFe::pesquisaChave()
{
    const QString chave = NFe->text().trimmed();
    // Cleared before any check, so a search that stops early does not leave the party of the
    // previous one behind.
    codigoChave_.clear();
    // The fixed length is what makes the cuts below valid. Counted from 0, the CNPJ of the issuer
    // is at 6 to 19, the note number at 25 to 33 and the check digit at 43.
    if (chave.size() != 44) {
        ui::error(QStringLiteral("Chave Inválida!"));
        NFe->setFocus();
        return;
    }
    bool digitos = true;
    for (const QChar c : chave)
        digitos = digitos && c.isDigit();
    // The digit test comes first, so DigitoModulo11 is only called with 43 digits. Its result must
    // equal the last character of the key, which catches most typing errors before the database is
    // asked.
    if (!digitos || DVs::DigitoModulo11(chave.left(43)) != chave.at(43)) {
        ui::showMessage(QStringLiteral("Chave de Acesso inválida "));
        NFe->setFocus();
        return;
    }
    db::Connection& c = DM->connection();
    struct Cadastro {
        QString codigo, tipo, nome;
    };
    std::vector<Cadastro> cadastros;
    QSqlQuery& q = c.select(QStringLiteral("select codigo, tipo, nome from cliforn where cgc=? order by tipo desc"),
                            {chave.mid(6, 14)});
    while (q.next())
        cadastros.push_back(
            {q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
    // The rows are already copied into the vector, so the query can be finished before the
    // selection dialog opens and before other statements use the connection.
    q.finish();
    if (cadastros.empty()) {
        ui::error(QStringLiteral("Nenhum fornecedor encontrado com este CNPJ!"));
        NFe->setFocus();
        return;
    }
    // A single registry row is taken without asking. With several rows for the same CNPJ the user
    // chooses, and leaving the dialog without OK ends the search with codigoChave_ still empty.
    QString codigo = cadastros.front().codigo;
    if (cadastros.size() > 1) {
        TFrmSelCNPJ sel(this);
        for (const Cadastro& k : cadastros)
            sel.AdicionaCadastro(k.codigo, k.tipo, k.nome);
        if (sel.showModal() != ui::mrOk) {
            NFe->setFocus();
            return;
        }
        codigo = sel.Codigo();
    }
    codigoChave_ = codigo;
    // toInt drops the leading zeros of the number: "000001234" in the key is looked up as nf 1234.
    // Nine digits always fit an int. The search is limited to the current branch and to notes with
    // nossanf false.
    leNota(QStringLiteral("nf=? and cliforn=? and tpnf='NE' and nossanf=? and filial=?"),
           {chave.mid(25, 9).toInt(), codigo, false, core::principal().vFilial});
    if (!nota.achada) {
        ui::error(QStringLiteral("Nota Fiscal não encontrada."));
        NFe->setFocus();
        return;
    }
    if (nota.statusnf == 9) {
        // The note was found but may not be used, so it is reset. With nf back at 0,
        // IncluiChaveAcesso refuses a key that carries a nonzero number.
        nota = Nota();
        ui::error(QStringLiteral("Nota Fiscal não autorizada"));
        NFe->setFocus();
        return;
    }
    // The registry is read by code and type together, so the note's two-letter tipocf is first
    // turned into the one-letter tipo: "CL" gives "C", "FF" gives "F", and anything else gives
    // "X".
    const QString tipoReg = nota.tipocf == QLatin1String("CL") ? QStringLiteral("C")
        : nota.tipocf == QLatin1String("FF")                   ? QStringLiteral("F")
                                                               : QStringLiteral("X");
    LblNome->setText(c.scalar(QStringLiteral("select nome from cliforn where codigo=? and tipo=?"), {nota.cliforn, tipoReg})
                         .toString()
                         .trimmed());
    LblPedido->setText(QStringLiteral("Pedido: ") + QString::number(nota.nped) + QStringLiteral("  Data: ")
                       + nota.dtemissao.toString(QStringLiteral("dd/MM/yyyy")));
}

// Writes the key in the field to the note pesquisaChave found. The field may have been edited
// since that search, so key and note are compared again before anything is stored.
void TFrmConsultaNFe::IncluiChaveAcesso()
{
    const QString chave = NFe->text().trimmed();
    // The note found must be the note of the key still in the field.
    if (chave.size() != 44 || chave.mid(25, 9).toInt() != nota.nf) {
        ui::error(QStringLiteral("Informe o número/chave da NFe/NFCe."));
        NFe->setFocus();
        return;
    }
    db::Connection& c = DM->connection();
    // The stored key is read again from the database instead of taken from nota, so the question
    // below rests on the current value. An empty value or the same key goes on without a question;
    // a different one is replaced only on Yes.
    const QString atual = c.scalar(QStringLiteral("select xml from nfiscal where nped=?"), {nota.nped}).toString().trimmed();
    if (!atual.isEmpty() && atual != chave
        && ui::ui().message(kAtencaoChave, QStringLiteral("Esta nota já possui outra chave de acesso. Substituir?"),
                            ui::Icon::Question, ui::Yes | ui::No, ui::No)
            != ui::Yes) {
        NFe->setFocus();
        return;
    }
    c.exec(QStringLiteral("update nfiscal set xml=? where nped=?"), {chave, nota.nped});
    ui::showMessage(QStringLiteral("Chave de Acesso incluída!"));
    // Emptying the field also blocks a second run for the same note: nota keeps its values, but
    // the length check at the top then fails until a new key is entered.
    NFe->clear();
    LblNome->clear();
    LblPedido->clear();
    NFe->setFocus();
}

void TFrmConsultaNFe::spdbtnPastaImportacaoAutomaticaClick()
{
    // Zeroed before the dialog, so after a cancelled choice the import button finds no files to
    // work on, although the edit still shows the earlier folder.
    vNumArquivos = 0;
    const QString pasta = ui::ui().existingFolder(QStringLiteral("Selecione a pasta das notas"), ultimaPastaImportacao());
    if (pasta.isEmpty()) {
        lbQtdPastaImportacaoAutomatica->setText(QStringLiteral("Qtd. na pasta: 0"));
        return;
    }
    ultimaPastaImportacao() = pasta;
    edtPastaImportacaoAutomatica->setText(pasta);
    vNumArquivos = int(ImportacaoChaves::ArquivosXML(pasta).size());
    lbQtdPastaImportacaoAutomatica->setText(QStringLiteral("Qtd. na pasta: ") + QString::number(vNumArquivos));
}

// Runs the import over the chosen folder with the controls locked, shows the counters while it
// works and writes the log on request. It depends on vNumArquivos, which the folder button sets.
void TFrmConsultaNFe::btnImportacaoAutomaticaClick()
{
    const QString pasta = edtPastaImportacaoAutomatica->text().trimmed();
    for (QWidget* w : std::initializer_list<QWidget*>{BtnOK, btnImportacaoAutomatica, spdbtnPastaImportacaoAutomatica})
        w->setEnabled(false);
    edtPastaImportacaoAutomatica->setReadOnly(true);
    // The destructor unlocks the controls on every way out, including the early return below and
    // an exception from the import.
    struct Reativa {
        TFrmConsultaNFe* f;
        ~Reativa()
        {
            for (QWidget* w : std::initializer_list<QWidget*>{f->BtnOK, f->btnImportacaoAutomatica,
                                                              f->spdbtnPastaImportacaoAutomatica})
                w->setEnabled(true);
            f->edtPastaImportacaoAutomatica->setReadOnly(false);
        }
    } reativa{this};
    const auto mostra = [this](int processadas, int importadas) {
        lbQtdProcessada->setText(QStringLiteral("Qtd. Processada: ") + QString::number(processadas));
        lbQtdImportadaAutomatica->setText(QStringLiteral("Qtd. Importada: ") + QString::number(importadas));
        // repaint draws at once, without waiting for the event loop, which does not get its turn
        // while the import holds this thread.
        repaint();
    };
    // Clears the figures of an earlier run before the check, so they do not stay on screen beside
    // the message that nothing was found.
    mostra(0, 0);
    if (vNumArquivos < 1 || pasta.isEmpty()) {
        ui::showMessage(QStringLiteral("Nenhuma NFe encontrada na pasta selecionada!"));
        return;
    }
    const QString cnpj = DM->connection()
                             .scalar(QStringLiteral("select cgc from empresa where filial=?"), {core::principal().vFilial})
                             .toString();
    ImportacaoChaves importacao(DM->connection(), core::principal().vFilial, cnpj);
    // The counters are repainted at most every 100 ms, and once at the end.
    QElapsedTimer relogio;
    relogio.start();
    // The callback holds references to locals of this method, so it may only be called while the
    // method runs. With calls at 40, 90 and 130 ms only the third one paints, and the next 100 ms
    // count from there.
    importacao.progresso = [&](int processadas, int importadas) {
        if (relogio.elapsed() >= 100) {
            mostra(processadas, importadas);
            // Lets the window handle paint and system events during a long import. Clicks and keys
            // stay queued, so the user cannot start another action in the middle of it.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            relogio.restart();
        }
    };
    QStringList log;
    {
        // The inner block ends the ampulheta as soon as the import returns, before the log is
        // written and any error box is shown.
        core::Ampulheta ampulheta;
        importacao.ImportaPasta(pasta, log);
    }
    mostra(importacao.Processadas, importacao.Importadas);
    if (chkbxGeraLog->isChecked() && !log.isEmpty()) {
        // The log goes into the imported folder itself and replaces the log.txt of an earlier run.
        // QSaveFile writes to a temporary file and swaps it in at commit, so a failed write leaves
        // the earlier log whole.
        QSaveFile arquivo(QDir(pasta).filePath(QStringLiteral("log.txt")));
        if (arquivo.open(QIODevice::WriteOnly | QIODevice::Text)) {
            arquivo.write((log.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            // commit also returns false when an earlier write failed, so this one test covers both
            // steps.
            if (!arquivo.commit())
                ui::error(QStringLiteral("Não foi possível gravar o arquivo de log: ") + arquivo.fileName());
        } else {
            ui::error(QStringLiteral("Não foi possível gravar o arquivo de log: ") + arquivo.fileName());
        }
    }
}

// Keeps a copy of the file, lets the service fetch the authorisation into it, reads the result
// back and accepts it only if the protocol matches the document. For type "NE" it then prints and
// mails the note, and neither step changes the result.
bool TFrmConsultaNFe::RecuperaXML(const QString& XML, const QString& TPNF, const QString& NF, const QString& SERIE,
                                  const QDate& DtEmissao)
{
    core::Ampulheta ampulheta;
    // Shows the error and returns false, so each refusal is a single return statement. With an
    // empty reason only the general sentence appears.
    const auto recusa = [](const QString& motivo) {
        ui::error(QStringLiteral("O XML da Nota Fiscal não foi recuperado.")
                  + (motivo.isEmpty() ? QString() : QStringLiteral("\r") + motivo));
        return false;
    };
    ServicosNFeCancelamento& s = servicosNFeCancelamento();
    const QString nome = XML.trimmed();
    // Checked before the name is joined to the folder, because QDir::filePath returns an absolute
    // path unchanged and would leave the service's folder.
    if (!nomeSimples(nome))
        return recusa(QStringLiteral("Arquivo XML não encontrado: ") + nome);
    QString arquivo;
    QByteArray original;
    try {
        arquivo = QDir(s.CaminhoXML(TPNF, DtEmissao)).filePath(nome);
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return recusa(QStringLiteral("Arquivo XML não encontrado: ") + arquivo);
        // The bytes must be read before RecuperaNFe works on the file, as they are the only copy
        // to go back to if the protocol is refused. The file is closed first so that the service
        // can open it.
        original = f.readAll();
        f.close();
        if (!s.RecuperaNFe(TPNF, arquivo))
            return recusa(QString());
    } catch (const std::exception& e) {
        return recusa(QString::fromUtf8(e.what()));
    }
    // The protocol is the document's own only when it names the document's key and
    // the digest of the document's signature; any other goes, and the file is put
    // back as it was.
    QString motivo;
    {
        nfe::TNvNFe leitura;
        try {
            // Exactly one note must be in the file, since the checks below look at index 0 only.
            if (!leitura.NotasFiscais().LoadFromFile(arquivo) || leitura.NotasFiscais().Count() != 1)
                motivo = QStringLiteral("O arquivo recuperado não pôde ser lido.");
        } catch (const std::exception& e) {
            motivo = QString::fromUtf8(e.what());
        }
        if (motivo.isEmpty()) {
            const nfe::TNFe& n = leitura.NotasFiscais()[0].NFe();
            QString chave;
            // The Id of an NF-e is the text "NFe" followed by the 44 digits, so keeping the digits
            // alone gives the bare key that chNFe and the file name carry.
            for (const QChar c : n.infNFe.ID)
                if (c.isDigit())
                    chave += c;
            // The order matters for the message: first whether a protocol came at all, then
            // whether its key equals both the document's and the first 44 characters of the file
            // name, then the digest. An empty digest is refused separately, because two empty
            // values would compare as equal.
            if (n.procNFe.nProt.trimmed().isEmpty())
                motivo = QStringLiteral("A SEFAZ não devolveu o protocolo de autorização.");
            else if (n.procNFe.chNFe.trimmed() != chave || chave != nome.left(44))
                motivo = QStringLiteral("O protocolo recebido pertence a outra chave de acesso.");
            else if (n.procNFe.digVal.trimmed().isEmpty()
                     || n.procNFe.digVal.trimmed() != n.signature.DigestValue.trimmed())
                motivo = QStringLiteral("O protocolo recebido não corresponde à assinatura desta nota.");
        }
    }
    if (!motivo.isEmpty()) {
        QSaveFile volta(arquivo);
        if (volta.open(QIODevice::WriteOnly)) {
            volta.write(original);
            volta.commit();
        }
        return recusa(motivo);
    }
    if (TPNF == QLatin1String("NE")) {
        try {
            s.ImprimirNFe(TPNF, arquivo, false);
            // The caller must have placed DM->CF on the party of this note; the address, the name
            // and FJ are all taken from its current row.
            const db::DataSet& cf = DM->CF;
            const QString email = cf.fieldByName(QStringLiteral("EMAIL")).asString().trimmed();
            const QString emailNFe = cf.fieldByName(QStringLiteral("EMAILNFE")).asString().trimmed();
            // A filled EMAIL sends without asking, while EMAILNFE alone asks first. The address is
            // a separate choice in which EMAILNFE wins: with both filled, the mail goes to
            // EMAILNFE and no question appears. With neither, nothing is sent.
            bool envia = !email.isEmpty();
            if (!envia && !emailNFe.isEmpty())
                envia = ui::ui().message(QStringLiteral("Atenção!!!"),
                                         QStringLiteral("Deseja enviar a Nota Fiscal Eletrônica por e-mail?"),
                                         ui::Icon::Question, ui::Yes | ui::No)
                    == ui::Yes;
            if (envia)
                s.EnviarEmail(TPNF, arquivo, emailNFe.isEmpty() ? email : emailNFe, NF, SERIE, QString(),
                              cf.fieldByName(QStringLiteral("NOME")).asString().trimmed(),
                              cf.fieldByName(QStringLiteral("FJ")).asString().trimmed());
        } catch (const std::exception&) {
            // The document is recovered; a print or mail that fails does not undo it.
        }
    }
    return true;
}

} // namespace nvx::invoicing
