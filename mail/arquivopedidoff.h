#pragma once
// The order files that suppliers' systems read: the records of each layout from an
// order's items, and the file written in Windows-1252 with CR LF line ends.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace nvx::mail {

struct ItemPedidoFF {
    QString nped;
    QString isbn;
    QString titulo;
    qint64 qtde = 0;
};

// What the layouts write of an order: the company, the user, the observations and
// the items in the order of the buffer.
struct PedidoFF {
    QString cnpj;              // digits only
    QString razaoSocial;       // as stored
    QString usuario;
    QString contatoNome;       // "Pedido NV": the user's or the company's contact
    QString contatoTelefone;
    QString remetente;         // "Oxford": the sender address
    QStringList observacoes;   // the lines of the memo
    QDate data;                // the server date
    QString vNPed;             // the form's order number ("Loyola")
    QList<ItemPedidoFF> itens;

    // The order number of the file name and of the header records: the first
    // item's, the form's when there are no items.
    QString numero() const { return itens.isEmpty() ? vNPed.trimmed() : itens.first().nped.trimmed(); }
};

// A number or code that does not fit its field: the file is not written.
class ErroLeiautePedido : public std::runtime_error {
public:
    explicit ErroLeiautePedido(const QString& mensagem);
    QString mensagem() const;
};

// The layouts that write a file, in the order the layout list offers them.
const QStringList& LeiautesArquivoPedido();

// The records of the order in `leiaute`, without line ends. Raises
// ErroLeiautePedido when a number or code is wider than its field; a name or title
// wider than its field is cut. A ";" or a line break inside a value becomes a blank.
QStringList LinhasPedidoFF(const QString& leiaute, const PedidoFF& pedido);

// The bytes of the file (toWindows1252Lines): each record in Windows-1252 (a
// character the code page lacks as "?") followed by CR LF, no signature.
QByteArray BytesPedidoFF(const QStringList& linhas);

// The same bytes composed straight into one buffer, without the records as texts
// between (what the file is written from); raises ErroLeiautePedido as
// LinhasPedidoFF does. Empty for a layout that writes no file.
QByteArray BytesPedidoFF(const QString& leiaute, const PedidoFF& pedido);

// Writes the bytes whole (ArquivoInteiro) in place of `caminho`; raises
// std::runtime_error with a Portuguese message when it cannot.
void GravaArquivoPedidoFF(const QString& caminho, const QByteArray& bytes);

// The first free name of the day's Pearson files in `pasta` ("SBS" + yymmdd + "01"
// to "99" + ".TXT"), created empty and exclusively so that no other workstation
// takes it; raises std::runtime_error when the day's 99 are taken or the folder
// cannot be written.
QString ReservaArquivoPearson(const QString& pasta, const QDate& data);

} // namespace nvx::mail
