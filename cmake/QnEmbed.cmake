# Placeholder: the embedding function lands with the JSON layer.
