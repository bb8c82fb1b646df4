#pragma once
// The branch's Correios contract without screen: label check digits, the regional
// directorate, saving the contract with its password sealed, and the service
// operations answered as texts for the person.
#include <QString>
#include <QStringList>

namespace nvx::db {
class Connection;
}

namespace nvx::correios {

class TNvCEP;

// The CORREIOS row of a branch, the password in clear (only in memory).
struct DadosContrato {
    bool achou = false;
    QString filial, contrato, cartao, codAdm, usuario, senha, sufixo, modico;
    int qtModico = 0;
};

// The sending firm of the posting list (EMPRESA of the branch).
struct Remetente {
    QString cnpj, nome, razsocial, endereco, num, complemento, bairro, cep, cidade, estado, telcom, email;
    int codmun = 0;
};

// The label number (two letters, eight digits, any 11th character, two letters) with
// its check digit in place of the 11th character: weights 8 6 4 2 3 5 9 7, modulo 11.
QString geraDV(const QString& etiqueta);
// Two letters, eight digits, the right check digit and two letters.
bool etiquetaValida(const QString& etiqueta);
// The Correios regional directorate of a state; SP by the capital's city code.
QString NroDiretoria(const QString& uf, int codmun);

// The branch's row; false with the reason when its password cannot be opened.
bool leContrato(db::Connection& c, const QString& filial, DadosContrato& dados, QString* erro = nullptr);
Remetente leRemetente(db::Connection& c, const QString& filial);

// "Gravar": one transaction; `senhaDigitada` empty keeps the stored password (sealing
// one still kept in clear), `qtRestante` must be a whole number and `dados.modico`
// empty or a valid label number. Empty when saved, otherwise the refusal.
QString gravaContrato(db::Connection& c, const DadosContrato& dados, const QString& senhaDigitada,
                      const QString& qtRestante);

// One service of the contract: `antigo` empty adds it, otherwise the row of that
// carrier code is changed. Empty when saved, otherwise the refusal.
struct ServicoContrato {
    QString servico, id, codigo, descricao;
};
QString gravaServico(db::Connection& c, const QString& contrato, const QString& antigo, const ServicoContrato& s);
void excluiServico(db::Connection& c, const QString& contrato, const QString& servico);

// The service operations: never raise, each answers its text.
QString ObterEtiquetas(TNvCEP& cep, const DadosContrato& dados, const QString& cnpj, const QString& servicoId,
                       const QString& qtde);
QString ChecaCartao(TNvCEP& cep, const DadosContrato& dados);
// "Validade do Cartão": "Cartão de Postagem " + the status when Correios answered
// "Normal" or "Cancelado", otherwise the answer itself (an error text).
QString textoValidade(TNvCEP& cep, const DadosContrato& dados);
// "Lista de Serviços": the memo's lines, "Serviços disponíveis:" and one line per
// service; the error text as its one line when the request failed.
QStringList listaServicos(TNvCEP& cep, const DadosContrato& dados);
// One element of the posting list, its value reduced to Latin-1 and escaped.
QString elementoPlp(const QString& nome, const QString& valor);
// The posting-list document around the objects, Latin-1 safe and with every value escaped.
QString documentoPLP(const DadosContrato& dados, const Remetente& rem, const QString& objetos);
// Writes "plp.xml" (Latin-1) in the client's working folder and sends the list;
// answers the PLP number, "Correios não retornou Número de PLP" or the error text.
QString SolicitarPLP(TNvCEP& cep, const DadosContrato& dados, const Remetente& rem, const QString& objetos,
                     const QString& idPlp, const QStringList& etiquetas);

} // namespace nvx::correios
