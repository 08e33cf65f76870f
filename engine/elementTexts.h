// engine/elementTexts.h
// The console texts of a value's elements, in element order, packed end to end in one buffer.
#ifndef VQ_ENGINE_ELEMENTTEXTS_H
#define VQ_ENGINE_ELEMENTTEXTS_H

#include <cassert>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// A list node per element made a large echo spend most of its time allocating and faulting in
// fresh pages (some 64 bytes per element); here an element costs its characters and one byte.
// An element text is at most a few dozen characters: two numbers of at most 16 digits.
class ClElementTexts {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        const_iterator(const char* pChTextAg, const unsigned char* pUchLengthAg)
            : m_pChText(pChTextAg), m_pUchLength(pUchLengthAg) {}
        std::string_view operator*() const { return std::string_view(m_pChText, *m_pUchLength); }
        const_iterator& operator++() {
            m_pChText += *m_pUchLength++;
            return *this;
        }
        bool operator==(const const_iterator& crItrAg) const { return m_pUchLength == crItrAg.m_pUchLength; }
        bool operator!=(const const_iterator& crItrAg) const { return m_pUchLength != crItrAg.m_pUchLength; }

    private:
        const char* m_pChText;
        const unsigned char* m_pUchLength;
    };

    // Emptied, the buffers are kept: a value printed again fills the same pages.
    void clear() {
        m_strText.clear();
        m_vecLength.clear();
    }
    // Room for sztCountAg texts of at most sztLengthAg characters each, asked for once.
    void reserve(size_t sztCountAg, size_t sztLengthAg) {
        m_strText.reserve(sztCountAg * sztLengthAg);
        m_vecLength.reserve(sztCountAg);
    }
    bool empty() const { return m_vecLength.empty(); }
    size_t size() const { return m_vecLength.size(); }

    // The next text is appended to the returned buffer, then closed by closeText.
    std::string& openText() {
        m_sztOpen = m_strText.size();
        return m_strText;
    }
    std::string_view openedText() const {
        return std::string_view(m_strText.data() + m_sztOpen, m_strText.size() - m_sztOpen);
    }
    // The opened text loses its first character (a negative zero shown without its sign).
    void dropFirstOpened() { m_strText.erase(m_sztOpen, 1); }
    void closeText() {
        const size_t sztLengthAt = m_strText.size() - m_sztOpen;
        assert(sztLengthAt <= 255);
        m_vecLength.push_back(static_cast<unsigned char>(sztLengthAt));
    }
    void push_back(std::string_view svTextAg) {
        openText().append(svTextAg);
        closeText();
    }

    std::string_view back() const {
        assert(!m_vecLength.empty());
        const size_t sztLengthAt = m_vecLength.back();
        return std::string_view(m_strText.data() + m_strText.size() - sztLengthAt, sztLengthAt);
    }
    const_iterator begin() const { return const_iterator(m_strText.data(), m_vecLength.data()); }
    const_iterator end() const {
        return const_iterator(m_strText.data() + m_strText.size(), m_vecLength.data() + m_vecLength.size());
    }

private:
    std::string m_strText;
    std::vector<unsigned char> m_vecLength;
    size_t m_sztOpen = 0;
};

#endif
