#pragma once
// The decoder of tagged text: finds the registered tags and blocks of a byte text
// and puts in their place what the bound handlers translate them into.
#include "fiscal/printing/posprinter/tnvtags.h"

#include <QStringList>
#include <functional>

namespace nvx::posprinter {

class TNvTagProcessor {
public:
    TNvTags& Tags() { return tags_; }
    const TNvTags& Tags() const { return tags_; }

    bool TraduzirTags = true;
    bool IgnorarTags = false;
    std::function<QByteArray(const QByteArray& tag)> OnTraduzirTag;
    std::function<QByteArray(const QByteArray& tag, const QByteArray& conteudo)> OnTraduzirTagBloco;
    std::function<void(const QByteArray& parte)> OnAdicionarBlocoResposta;

    void AddTags(const QList<QByteArray>& tags, const QStringList& ajudas, bool tagEhBloco);
    QByteArray DecodificarTagsFormatacao(const QByteArray& texto);
    QByteArray TraduzirTag(const QByteArray& tag);
    QByteArray TraduzirTagBloco(const QByteArray& tag, const QByteArray& conteudoBloco);

private:
    TNvTags tags_;
    int profundidade_ = 0;
};

} // namespace nvx::posprinter
