/*
 * Keeps a branch's Correios contract and its services in the database, and turns calls to the
 * Correios client into texts a screen can show. leContrato opens the stored password into
 * DadosContrato, which carries it in clear to the service calls, while gravaContrato seals a newly
 * typed one before writing. The service calls leave their answer in the client's Servicos list,
 * whose entry 0 is read only after a positive result. For a posting list, documentoPLP wraps
 * ready-made objects with the contract and sender data, and SolicitarPLP saves that XML to disk
 * before sending it.
 */
#include "shipping/correios/contratocorreios.h"

#include "platform/base/digitos.h"
#include "platform/base/segredo.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "shipping/correios/tnvcep/tnvcep.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>

namespace nvx::correios {

namespace {

const QString semChave = QStringLiteral("Chave de proteção da instalação não configurada.");

// Accepts ASCII letters only: accented letters satisfy isLetter but fail the 0x7f limit. An empty
// text passes, so the caller has to check the length itself.
bool letras(const QString& t)
{
    for (const QChar ch : t)
        if (ch.unicode() > 0x7f || !ch.isLetter())
            return false;
    return true;
}

} // namespace

QString elementoPlp(const QString& nome, const QString& valor)
{
    // The value is reduced to Latin-1 first and escaped second, so whatever the reduction leaves
    // is escaped too. The name is written as given and must already be a valid element name.
    return QLatin1Char('<') + nome + QLatin1Char('>') + escapaXml(paraLatin1(valor)) + QStringLiteral("</") + nome
        + QLatin1Char('>');
}

QString geraDV(const QString& etiqueta)
{
    static const int pesos[8] = {8, 6, 4, 2, 3, 5, 9, 7};
    const QString prefixo = etiqueta.left(2);
    const QString numero = etiqueta.mid(2, 8);
    const QString sufixo = etiqueta.mid(11, 2);
    int soma = 0;
    // Bounded by both the text and the eight weights, so a label that is too short gives a shorter
    // sum instead of reading out of range.
    for (int i = 0; i < numero.size() && i < 8; ++i)
        soma += numero.at(i).digitValue() * pesos[i];
    const int r = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so they map to 5 and
    // 0. For 47312482 the sum is 32+42+12+2+6+20+72+14 = 200, 200 % 11 = 2, and the digit is 11 -
    // 2 = 9.
    const int dv = r == 0 ? 5 : r == 1 ? 0 : 11 - r;
    return prefixo + numero + QString::number(dv) + sufixo;
}

bool etiquetaValida(const QString& etiqueta)
{
    // The length and character checks come first because geraDV does not validate its input.
    // Comparing the whole rebuilt label then tests the check digit: AA473124829BR passes,
    // AA473124820BR does not.
    return etiqueta.size() == 13 && letras(etiqueta.left(2)) && letras(etiqueta.right(2))
        && SoDigitos(etiqueta.mid(2, 9)).size() == 9 && geraDV(etiqueta) == etiqueta;
}

QString NroDiretoria(const QString& uf, int codmun)
{
    static const QHash<QString, QString> tabela{
        {"AC", "03"}, {"AL", "04"}, {"AM", "06"}, {"AP", "05"}, {"BA", "08"}, {"DF", "10"}, {"CE", "12"},
        {"ES", "14"}, {"GO", "16"}, {"MA", "18"}, {"MG", "20"}, {"MS", "22"}, {"MT", "24"}, {"PA", "28"},
        {"PB", "30"}, {"PE", "32"}, {"PI", "34"}, {"PR", "36"}, {"RJ", "50"}, {"RN", "60"}, {"RO", "26"},
        {"RR", "65"}, {"RS", "64"}, {"SC", "68"}, {"SE", "70"}, {"TO", "75"},
    };
    // SP is the one state split in two, so it is answered before the table and is not listed
    // there. A state missing from the table, or written in lower case, gives an empty string.
    if (uf == QLatin1String("SP"))
        return codmun == 3550308 ? QStringLiteral("72") : QStringLiteral("74");
    return tabela.value(uf);
}

bool leContrato(db::Connection& c, const QString& filial, DadosContrato& d, QString* erro)
{
    // Starts from a blank record so that nothing from a branch read earlier into the same variable
    // survives.
    d = DadosContrato();
    d.filial = filial;
    QSqlQuery& q = c.select(QStringLiteral("select contrato, cartao, cod_adm, usuario, senha, sufixo, modico, "
                                           "qtmodico from correios where filial = ? order by contrato"),
                            {filial});
    // A branch without a contract is not an error: the result is true with achou still false, so
    // callers must test both. With several contracts, the lowest contract number is the one used.
    if (!q.next()) {
        q.finish();
        return true;
    }
    d.achou = true;
    d.contrato = q.value(0).toString().trimmed();
    d.cartao = q.value(1).toString().trimmed();
    d.codAdm = q.value(2).toString().trimmed();
    d.usuario = q.value(3).toString().trimmed();
    const QString guardada = q.value(4).toString();
    d.sufixo = q.value(5).toString().trimmed();
    d.modico = q.value(6).toString().trimmed();
    d.qtModico = q.value(7).toInt();
    q.finish();
    // The row's other fields are already filled when opening the password fails, so a false result
    // still leaves usable contract data in d.
    return Segredo::revela(guardada, d.senha, erro);
}

Remetente leRemetente(db::Connection& c, const QString& filial)
{
    Remetente r;
    QSqlQuery& q = c.select(QStringLiteral("select cgc, nome, razsocial, endereco, num, complemento, bairro, cep, "
                                           "cidade, estado, telcom, email, codmun from empresa where filial = ?"),
                            {filial});
    if (q.next()) {
        // The pointers follow the order of the first twelve selected columns, and codmun is column
        // 12. A column added or moved in the select must be matched here. With no row, the blank
        // sender is returned.
        QString* campos[] = {&r.cnpj, &r.nome, &r.razsocial, &r.endereco, &r.num, &r.complemento,
                             &r.bairro, &r.cep, &r.cidade, &r.estado, &r.telcom, &r.email};
        for (int i = 0; i < 12; ++i)
            *campos[i] = q.value(i).toString().trimmed();
        r.codmun = q.value(12).toInt();
    }
    q.finish();
    return r;
}

QString gravaContrato(db::Connection& c, const DadosContrato& d, const QString& senhaDigitada,
                      const QString& qtRestante)
{
    bool inteiro = false;
    // An empty text is not a number either, so a blank Qt Restante is refused rather than saved as
    // 0. Both input checks run before the transaction opens.
    const int qt = qtRestante.trimmed().toInt(&inteiro);
    if (!inteiro)
        return QStringLiteral("Digite um número inteiro em Qt Restante.");
    const QString modico = d.modico.trimmed().toUpper();
    if (!modico.isEmpty() && !etiquetaValida(modico))
        return QStringLiteral("Código Inicial inválido: duas letras, oito dígitos, o dígito verificador e duas letras.");

    db::Transaction t(c);
    QSqlQuery& q = c.select(QStringLiteral("select contrato, senha from correios where filial = ? order by contrato"),
                            {d.filial});
    const bool existe = q.next();
    // Kept untrimmed, exactly as stored, because the update's where clause uses it to find the row
    // even when the contract number itself is being changed.
    const QString contratoAntigo = existe ? q.value(0).toString() : QString();
    const QString guardada = existe ? q.value(1).toString() : QString();
    q.finish();

    QString selada = guardada;
    // Three cases: a typed password replaces the stored one; with nothing typed, a stored password
    // still in clear is taken for sealing; an already sealed or absent one leaves this empty, and
    // the stored value is written back unchanged.
    const QString clara = !senhaDigitada.isEmpty() ? senhaDigitada
        : (!guardada.isEmpty() && !Segredo::protegido(guardada)) ? guardada
                                                                 : QString();
    if (!clara.isEmpty()) {
        QString erro;
        selada = Segredo::protege(clara, &erro);
        // An empty result means the sealing failed, so the method leaves before either write and
        // the clear password never reaches the table.
        if (selada.isEmpty())
            return semChave;
    }
    // The order matches the set list of the update and the column list of the insert; each
    // statement then appends its own last parameters, the old contract number only for the update.
    const QVariantList valores{d.contrato, d.cartao, d.codAdm, d.usuario, selada, d.sufixo, modico, qt};
    if (existe)
        c.exec(QStringLiteral("update correios set contrato = ?, cartao = ?, cod_adm = ?, usuario = ?, senha = ?, "
                              "sufixo = ?, modico = ?, qtmodico = ? where filial = ? and contrato = ?"),
               valores + QVariantList{d.filial, contratoAntigo});
    else
        c.exec(QStringLiteral("insert into correios (contrato, cartao, cod_adm, usuario, senha, sufixo, modico, "
                              "qtmodico, filial) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               valores + QVariantList{d.filial});
    t.commit();
    return QString();
}

QString gravaServico(db::Connection& c, const QString& contrato, const QString& antigo, const ServicoContrato& s)
{
    const QString servico = s.servico.trimmed();
    if (servico.isEmpty())
        return QStringLiteral("Selecione o serviço.");
    db::Transaction t(c);
    // The duplicate check is skipped when the code stays the same, since the row being edited
    // would count itself. When adding, antigo is empty and the non-empty code always differs, so
    // the check runs.
    if (servico != antigo
        && c.scalar(QStringLiteral("select count(*) from serv_correios where contrato = ? and servico = ?"),
                    {contrato, servico})
                .toInt()
            > 0)
        return QStringLiteral("Serviço já cadastrado neste contrato.");
    // contrato stands last so that one list serves both statements: it is the insert's last column
    // and the first parameter of the update's where, followed there by the old code.
    const QVariantList valores{servico, s.id.trimmed(), s.codigo.trimmed(), s.descricao.trimmed(), contrato};
    if (antigo.isEmpty())
        c.exec(QStringLiteral("insert into serv_correios (servico, id, codigo, descricao, contrato) values (?, ?, ?, ?, ?)"),
               valores);
    else
        c.exec(QStringLiteral("update serv_correios set servico = ?, id = ?, codigo = ?, descricao = ? "
                              "where contrato = ? and servico = ?"),
               valores + QVariantList{antigo});
    t.commit();
    return QString();
}

void excluiServico(db::Connection& c, const QString& contrato, const QString& servico)
{
    c.exec(QStringLiteral("delete from serv_correios where contrato = ? and servico = ?"), {contrato, servico});
}

QString ObterEtiquetas(TNvCEP& cep, const DadosContrato& d, const QString& cnpj, const QString& servicoId,
                       const QString& qtde)
{
    if (servicoId.trimmed().isEmpty())
        return QStringLiteral("Serviço não configurado no sistema");
    try {
        // A positive result counts as success. Only ENvCEPException becomes a text here; other
        // exceptions pass through to the caller.
        if (cep.SolicitarEtiquetas(cnpj, servicoId.trimmed(), d.senha, d.usuario, qtde) > 0)
            return QStringLiteral("OK");
        return QStringLiteral("Correios não forneceu as etiquetas solicitadas");
    } catch (const ENvCEPException& e) {
        return e.mensagem();
    }
}

QString ChecaCartao(TNvCEP& cep, const DadosContrato& d)
{
    try {
        // The card's status arrives in the Codigo field of the first entry. The count is tested
        // first so that entry 0 is not read from an empty list.
        if (cep.ChecarCartao(d.cartao, d.usuario, d.senha) > 0 && !cep.Servicos()[0].Codigo.isEmpty())
            return cep.Servicos()[0].Codigo;
        return QStringLiteral("Correios não retornou Status do Cartão de Postagem");
    } catch (const ENvCEPException& e) {
        return e.mensagem();
    }
}

QString textoValidade(TNvCEP& cep, const DadosContrato& d)
{
    const QString status = ChecaCartao(cep, d);
    // ChecaCartao returns statuses and error messages alike as plain text, so the two known
    // statuses are recognised by exact comparison and anything else is shown unprefixed.
    if (status == QLatin1String("Normal") || status == QLatin1String("Cancelado"))
        return QStringLiteral("Cartão de Postagem ") + status;
    return status;
}

QStringList listaServicos(TNvCEP& cep, const DadosContrato& d)
{
    try {
        // No services gives an empty list without even the heading, which lets a caller tell it
        // from a failure, where the list holds one message.
        if (cep.BuscarCliente(d.contrato, d.cartao, d.senha, d.usuario) == 0)
            return {};
        QStringList linhas{QStringLiteral("Serviços disponíveis:")};
        for (int i = 0; i < cep.Servicos().Count(); ++i) {
            const TNvCEPServico& s = cep.Servicos()[i];
            linhas << QStringLiteral("ID: ") + s.ID + QStringLiteral("    Cod: ") + s.Codigo.trimmed()
                    + QStringLiteral(" Descr: ") + s.Descricao;
        }
        return linhas;
    } catch (const ENvCEPException& e) {
        return {e.mensagem()};
    }
}

QString documentoPLP(const DadosContrato& d, const Remetente& r, const QString& objetos)
{
    // The objects are inserted as markup: they get the Latin-1 reduction but no escaping, so they
    // must be complete elements whose values were escaped when built. Postal code and telephone
    // are passed through SoDigitos.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><correioslog>"
                          "<tipo_arquivo>Postagem</tipo_arquivo><versao_arquivo>2.3</versao_arquivo>"
                          "<plp><id_plp/><valor_global/><mcu_unidade_postagem/><nome_unidade_postagem/>")
        + elementoPlp(QStringLiteral("cartao_postagem"), d.cartao) + QStringLiteral("</plp><remetente>")
        + elementoPlp(QStringLiteral("numero_contrato"), d.contrato)
        + elementoPlp(QStringLiteral("numero_diretoria"), NroDiretoria(r.estado, r.codmun))
        + elementoPlp(QStringLiteral("codigo_administrativo"), d.codAdm) + elementoPlp(QStringLiteral("nome_remetente"), r.razsocial)
        + elementoPlp(QStringLiteral("logradouro_remetente"), r.endereco) + elementoPlp(QStringLiteral("numero_remetente"), r.num)
        + elementoPlp(QStringLiteral("complemento_remetente"), r.complemento)
        + elementoPlp(QStringLiteral("bairro_remetente"), r.bairro) + elementoPlp(QStringLiteral("cep_remetente"), SoDigitos(r.cep))
        + elementoPlp(QStringLiteral("cidade_remetente"), r.cidade) + elementoPlp(QStringLiteral("uf_remetente"), r.estado)
        + elementoPlp(QStringLiteral("telefone_remetente"), SoDigitos(r.telcom))
        + QStringLiteral("<fax_remetente></fax_remetente>") + elementoPlp(QStringLiteral("email_remetente"), r.email)
        + QStringLiteral("<celular_remetente/><cpf_cnpj_remetente/>"
                         "<ciencia_conteudo_proibido>S</ciencia_conteudo_proibido></remetente><forma_pagamento/>")
        + paraLatin1(objetos) + QStringLiteral("</correioslog>");
}

QString SolicitarPLP(TNvCEP& cep, const DadosContrato& d, const Remetente& r, const QString& objetos,
                     const QString& idPlp, const QStringList& etiquetas)
{
    const QString xml = documentoPLP(d, r, objetos);
    try {
        // The same folder as the request's copy: the user's own, owner-only.
        const QString pasta = cep.pastaTrabalho();
        QDir().mkpath(pasta);
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSaveFile f(QDir(pasta).filePath(QStringLiteral("plp.xml")));
        // The file permissions are narrowed before the content is written. QSaveFile puts the file
        // in place only at commit, so a failed write leaves an earlier plp.xml as it was, and a
        // failure at any of these steps returns before the list is sent.
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || f.write(xml.toLatin1() + "\r\n") < 0 || !f.commit())
            return QStringLiteral("Não foi possível gravar o arquivo ") + f.fileName();
        if (cep.SolicitarPLP(xml, idPlp, etiquetas, d.senha, d.usuario, d.cartao) > 0
            && !cep.Servicos()[0].Codigo.trimmed().isEmpty())
            return cep.Servicos()[0].Codigo.trimmed();
        return QStringLiteral("Correios não retornou Número de PLP");
    } catch (const ENvCEPException& e) {
        return e.mensagem();
    }
}

} // namespace nvx::correios
